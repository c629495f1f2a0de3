#pragma once

#include <vector>

namespace tw::bank
{
/** Integrated loudness in LUFS (ITU-R BS.1770: K-weighting, 400 ms blocks
    every 100 ms, absolute gate at -70 LUFS, relative gate 10 LU below) of a
    stereo signal at 48 kHz; a mono signal is measured as if it fed both
    channels. Very quiet or empty signals measure -200. Any thread.
*/
double integratedLoudness (const std::vector<float>& left, const std::vector<float>& right);
double integratedLoudness (const std::vector<float>& mono);
} // namespace tw::bank
