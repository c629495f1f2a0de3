#include "StepEditor.h"

#include "MenuTexts.h"
#include "editor/ScreenBackdrop.h"
#include "editor/Theme.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace
{
constexpr int barsLeft = 12;
constexpr int curvePointsPerStep = 20;
constexpr int lfoPreviewPoints = 320;
constexpr int menuShapeBase = 1, menuAllShapesBase = 11;

enum PatternTool
{
    allOn = 21,
    allOff,
    invert,
    randomGates,
    randomLevels,
    shiftLeft,
    shiftRight
};

const juce::StringArray& stepShapeNames()
{
    static const auto names = tw::getChoiceNames (tw::modParam (0, tw::modStepShape0));
    return names;
}

const juce::StringArray& lfoShapeNames()
{
    static const auto names = tw::getChoiceNames (tw::modParam (0, tw::modShape));
    return names;
}

/** How far through its cycles an LFO stands: position over rate plus phase. */
double lfoCyclePosition (const tw::ModulatorSnapshot& snapshot, double position)
{
    return position / snapshot.rateBeats + (double) snapshot.phase * 0.01;
}

float fractionalPart (double cycles)
{
    return (float) (cycles - std::floor (cycles));
}

juce::Colour white (float alpha) { return juce::Colours::white.withAlpha (alpha); }
} // namespace

//==============================================================================
juce::Path makeStepShapeIcon (int shape, juce::Rectangle<float> box)
{
    const auto x = box.getX(), y = box.getY(), r = box.getRight(), b = box.getBottom();
    juce::Path path;

    const auto polyline = [&path] (std::initializer_list<juce::Point<float>> points)
    {
        path.startNewSubPath (*points.begin());
        for (auto it = points.begin() + 1; it != points.end(); ++it)
            path.lineTo (*it);
    };

    switch (shape)
    {
        case tw::stepSquare:
            polyline ({ { x, b }, { x, y }, { r, y }, { r, b } });
            break;
        case tw::stepRampDown:
            polyline ({ { x, b }, { x, y }, { r, b } });
            break;
        case tw::stepRampUp:
            polyline ({ { x, b }, { r, y }, { r, b } });
            break;

        case tw::stepCurve:
            path.startNewSubPath (x, b);
            path.lineTo (x, y);
            path.quadraticTo (x + 0.15f * (r - x), b, r, b);
            break;

        case tw::stepGlide:
        {
            const auto mid = x + 0.5f * (r - x);
            path.startNewSubPath (x, b - 0.2f * (b - y));
            path.cubicTo (mid, b, mid, y, r, y);
            break;
        }

        default:
            break;
    }

    return path;
}

//==============================================================================
StepEditorLayout::StepEditorLayout (int width, int height, bool stepsMode)
{
    const auto w = (float) juce::jmax (0, width - 24);
    const auto a = (float) juce::jmax (0, height - 16);
    const auto hintH = juce::jmin (a, 14.0f);
    hintRow = { 12.0f, 8.0f + a - hintH, w, hintH };

    const auto r = juce::jmax (0.0f, a - 18.0f);
    const auto rowH = juce::jmin (r, 22.0f);
    shapeRow = { 12.0f, 8.0f + r - rowH, w, rowH };

    auto barsH = juce::jmax (0.0f, juce::jmax (0.0f, a - 16.0f) - 18.0f);

    if (stepsMode)
        barsH -= juce::jmin (barsH, 28.0f);

    bars = { (float) barsLeft, 24.0f, w, barsH };
    stepWidth = w / (float) tw::numSteps;
}

int StepEditorLayout::stepAtX (float x) const noexcept
{
    if (bars.getWidth() <= 0.0f)
        return 0;

    const auto step = (int) ((x - bars.getX()) / bars.getWidth() * (float) tw::numSteps);
    return juce::jlimit (0, tw::numSteps - 1, step);
}

float StepEditorLayout::levelAtY (float y) const noexcept
{
    if (bars.getHeight() <= 0.0f)
        return 0.0f;

    const auto v = juce::jlimit (0.0f, 1.0f, (bars.getBottom() - y) / bars.getHeight());

    if (v < 0.03f)
        return 0.0f;

    return v > 0.97f ? 1.0f : v;
}

//==============================================================================
StepEditor::StepEditor (TarnwellAudioProcessor& p, int modulator)
    : processor (p), modulatorIndex (modulator), colour (tw::getModulatorColour (modulator))
{
}

StepEditor::~StepEditor()
{
    endLevelGestures();
}

bool StepEditor::isStepsMode() const
{
    return processor.rawParameterValues[(size_t) paramIndex (tw::modMode)]->load() > 0.5f;
}

tw::ModulatorSnapshot StepEditor::getEditorSnapshot() const
{
    auto snapshot = tw::readModulatorSnapshot (processor, modulatorIndex);

    if (processor.rawParameterValues[(size_t) paramIndex (tw::modFollowsXy)]->load() > 0.5f)
        snapshot.rateBeats /= tw::getXySpeedMultiplier (processor);

    return snapshot;
}

//==============================================================================
void StepEditor::setStepLevel (int step, float level)
{
    const auto index = paramIndex (tw::modStepLevel0 + step);

    if (std::find (openGestures.begin(), openGestures.end(), index) == openGestures.end())
    {
        openGestures.push_back (index);
        processor.parameterObjects[(size_t) index]->beginChangeGesture();
    }

    processor.setParameterValue (index, level * 100.0f);
}

void StepEditor::setStepShape (int step, int shape)
{
    processor.setParameterValue (paramIndex (tw::modStepShape0 + step), (float) shape);
}

void StepEditor::endLevelGestures()
{
    for (auto index : openGestures)
        processor.parameterObjects[(size_t) index]->endChangeGesture();

    openGestures.clear();
}

//==============================================================================
void StepEditor::setHover (int step, bool inShapeRow)
{
    if (step == hoverStep && inShapeRow == hoverInShapeRow)
        return;

    hoverStep = step;
    hoverInShapeRow = inShapeRow;
    repaint();
}

void StepEditor::mouseMove (const juce::MouseEvent& e)
{
    if (! isStepsMode())
    {
        setHover (-1, false);
        return;
    }

    const StepEditorLayout layout (getWidth(), getHeight(), true);
    const auto step = layout.stepAtX (e.position.x);

    if (layout.shapeRow.contains (e.position))
        setHover (step, true);
    else if (layout.bars.contains (e.position))
        setHover (step, false);
    else
        setHover (-1, false);
}

void StepEditor::mouseExit (const juce::MouseEvent&)
{
    hoverStep = -1;
    hoverInShapeRow = false;
    repaint();
}

void StepEditor::mouseDown (const juce::MouseEvent& e)
{
    if (! isStepsMode())
        return;

    const StepEditorLayout layout (getWidth(), getHeight(), true);
    const auto step = layout.stepAtX (e.position.x);

    if (e.mods.isPopupMenu())
    {
        showStepMenu (step);
        return;
    }

    if (layout.shapeRow.contains (e.position))
    {
        const auto snapshot = getEditorSnapshot();
        dragShape = (snapshot.stepShapes[(size_t) step] + 1) % tw::numStepShapes;
        setStepShape (step, dragShape);
        dragStep = step;
        repaint();
        return;
    }

    dragShape = -1;

    if (layout.bars.contains (e.position) && step < getEditorSnapshot().length)
    {
        setStepLevel (step, layout.levelAtY (e.position.y));
        dragStep = step;
        repaint();
    }
}

void StepEditor::mouseDrag (const juce::MouseEvent& e)
{
    if (dragStep < 0 || e.mods.isPopupMenu())
        return;

    const StepEditorLayout layout (getWidth(), getHeight(), true);
    const auto step = layout.stepAtX (e.position.x);

    if (dragShape >= 0)
    {
        for (int s = juce::jmin (dragStep, step); s <= juce::jmax (dragStep, step); ++s)
            setStepShape (s, dragShape);
    }
    else
    {
        // The level goes to every step between the last event and this one, so a
        // fast stroke leaves no gaps; steps past the pattern's end stay untouched.
        const auto lastActive = getEditorSnapshot().length - 1;
        const auto current = juce::jmin (step, lastActive);
        const auto previous = juce::jmin (dragStep, lastActive);
        const auto level = layout.levelAtY (e.position.y);

        for (int s = juce::jmin (previous, current); s <= juce::jmax (previous, current); ++s)
            setStepLevel (s, level);
    }

    dragStep = step;
    hoverStep = step;
    repaint();
}

void StepEditor::mouseUp (const juce::MouseEvent&)
{
    dragStep = -1;
    dragShape = -1;
    endLevelGestures();
}

//==============================================================================
juce::PopupMenu StepEditor::buildStepMenu (int step, const tw::ModulatorSnapshot& snapshot)
{
    juce::PopupMenu menu, allSteps, pattern;
    menu.addSectionHeader ("STEP " + juce::String (step + 1));

    for (int shape = 0; shape < tw::numStepShapes; ++shape)
    {
        menu.addItem (menuShapeBase + shape, stepShapeNames()[shape], true, snapshot.stepShapes[(size_t) step] == shape);
        allSteps.addItem (menuAllShapesBase + shape, stepShapeNames()[shape]);
    }

    pattern.addItem (allOn, "All on");
    pattern.addItem (allOff, "All off");
    pattern.addItem (invert, "Invert");
    pattern.addItem (randomGates, "Random gates");
    pattern.addItem (randomLevels, "Random levels");
    pattern.addItem (shiftLeft, "Shift left");
    pattern.addItem (shiftRight, "Shift right");

    menu.addSeparator();
    menu.addSubMenu ("All steps", allSteps);
    menu.addSubMenu ("Pattern", pattern);
    return menu;
}

void StepEditor::showStepMenu (int step)
{
    const auto snapshot = getEditorSnapshot();
    juce::Component::SafePointer<StepEditor> safeThis (this);

    buildStepMenu (step, snapshot)
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                        [safeThis, step, snapshot] (int result)
                        {
                            handleStepMenuResult (safeThis, step, snapshot, result);
                        });
}

void StepEditor::handleStepMenuResult (juce::Component::SafePointer<StepEditor> editor, int step, const tw::ModulatorSnapshot& pattern, int result)
{
    if (result == 0 || editor == nullptr)
        return;

    auto& self = *editor;
    const auto n = juce::jlimit (1, tw::numSteps, pattern.length);
    const auto& levels = pattern.levels;

    const auto writeLevels = [&self] (auto&& levelOfStep)
    {
        for (int k = 0; k < tw::numSteps; ++k)
            self.processor.setParameterValue (self.paramIndex (tw::modStepLevel0 + k), levelOfStep (k) * 100.0f);
    };

    juce::Random random;
    random.setSeedRandomly();

    if (result >= menuShapeBase && result < menuShapeBase + tw::numStepShapes)
        self.setStepShape (step, result - menuShapeBase);
    else if (result >= menuAllShapesBase && result < menuAllShapesBase + tw::numStepShapes)
        for (int k = 0; k < tw::numSteps; ++k)
            self.setStepShape (k, result - menuAllShapesBase);
    else if (result == allOn)
        writeLevels ([] (int)
                     {
                         return 1.0f;
                     });
    else if (result == allOff)
        writeLevels ([] (int)
                     {
                         return 0.0f;
                     });
    else if (result == invert)
        writeLevels ([&] (int k)
                     {
                         return 1.0f - levels[(size_t) k];
                     });
    else if (result == randomGates)
        writeLevels ([&] (int)
                     {
                         return random.nextFloat() < 0.5f ? 1.0f : 0.0f;
                     });
    else if (result == randomLevels)
        writeLevels ([&] (int)
                     {
                         return random.nextFloat();
                     });
    else if (result == shiftLeft)
        writeLevels ([&] (int k)
                     {
                         return levels[(size_t) ((k + 1) % n)];
                     });
    else if (result == shiftRight)
        writeLevels ([&] (int k)
                     {
                         return levels[(size_t) ((k + n - 1) % n)];
                     });

    self.repaint();
}

//==============================================================================
void StepEditor::advanceTrail()
{
    const auto position = processor.modulatorPositions[(size_t) modulatorIndex].load();
    const auto output = processor.modulatorOutputs[(size_t) modulatorIndex].load();

    if (std::abs (position - lastTrailPosition) <= 1.0e-6 && std::abs (output - lastTrailValue) <= 1.0e-4f)
        return;

    lastTrailPosition = position;
    lastTrailValue = output;

    const auto snapshot = getEditorSnapshot();
    float across = 0.0f;

    if (snapshot.stepsMode)
    {
        const auto now = tw::stepPosition (snapshot, position);
        across = ((float) now.step + now.fraction) / (float) tw::numSteps;
    }
    else
    {
        across = fractionalPart (lfoCyclePosition (snapshot, position));
    }

    trail[(size_t) trailWrite] = { across, output };
    trailWrite = (trailWrite + 1) % trailSize;
    trailCount = juce::jmin (trailCount + 1, trailSize);

    // The bars, curve and labels stay put while the modulator plays, so a tick
    // repaints only where the moving parts were and are; the whole editor
    // (and the section's card under it) only when what stays put changed.
    const auto still = getStillPicture (snapshot, position);
    const auto moving = getMovingArea (snapshot, position);

    backdrop.follow (*this);

    if (still == stillPictureRepainted)
    {
        for (const auto& strip : movingAreaRepainted)
            repaint (strip);

        for (const auto& strip : moving)
            repaint (strip);
    }
    else
    {
        stillPictureRepainted = still;
        repaint();
    }

    movingAreaRepainted = moving;
}

bool StepEditor::StillPicture::operator== (const StillPicture& other) const noexcept
{
    const auto& a = snapshot;
    const auto& b = other.snapshot;
    return a.stepsMode == b.stepsMode && a.shape == b.shape && a.rateBeats == b.rateBeats && a.length == b.length
           && a.smooth == b.smooth && a.swing == b.swing && a.phase == b.phase && a.levels == b.levels
           && a.stepShapes == b.stepShapes && lfoCycle == other.lfoCycle && width == other.width && height == other.height;
}

StepEditor::StillPicture StepEditor::getStillPicture (const tw::ModulatorSnapshot& snapshot, double position) const
{
    // A random LFO wave draws the cycle it is in; the other waves repeat every cycle.
    const auto random = ! snapshot.stepsMode && (snapshot.shape == tw::lfoRandom || snapshot.shape == tw::lfoSmoothRandom);
    const auto cycle = random ? std::floor (lfoCyclePosition (snapshot, position)) : 0.0;
    return { snapshot, cycle, getWidth(), getHeight() };
}

std::optional<float> StepEditor::getPlayheadX (const StepEditorLayout& layout, const tw::ModulatorSnapshot& snapshot, double position) const
{
    const auto& bars = layout.bars;

    if (! snapshot.stepsMode)
        return bars.getX() + fractionalPart (lfoCyclePosition (snapshot, position)) * bars.getWidth();

    if (const auto now = tw::stepPosition (snapshot, position); now.step < snapshot.length)
        return bars.getX() + ((float) now.step + now.fraction) / (float) tw::numSteps * bars.getWidth();

    return std::nullopt;
}

juce::RectangleList<int> StepEditor::getMovingArea (const tw::ModulatorSnapshot& snapshot, double position) const
{
    const StepEditorLayout layout (getWidth(), getHeight(), snapshot.stepsMode);
    const auto& bars = layout.bars;
    constexpr auto margin = 3.0f;
    juce::RectangleList<int> area;

    const auto add = [&area] (juce::Rectangle<float> r)
    {
        area.add (r.expanded (margin).getSmallestIntegerContainer());
    };

    if (snapshot.stepsMode)
    {
        if (const auto step = getRunningStep (snapshot, position); step < snapshot.length)
        {
            // The running step's number, tint and bar are lit.
            add ({ bars.getX() + (float) step * layout.stepWidth, 0.0f, layout.stepWidth, bars.getBottom() });
        }
    }

    if (const auto playheadX = getPlayheadX (layout, snapshot, position); playheadX.has_value())
    {
        const auto px = *playheadX;
        const auto dotY = getTrailPoint (layout, { 0.0f, getShownPlayhead().second }).y;

        // The dot with its value on either side of it, then one strip over the
        // line and the trail (a simple clip keeps the trail's many lines cheap).
        add (juce::Rectangle<float>::leftTopRightBottom (px - 38.0f, dotY - 15.0f, px + 38.0f, dotY + 7.0f));
        auto left = px - 0.5f, right = px + 0.5f;

        for (int age = 0; age < countJoinedTrailPoints(); ++age)
        {
            const auto x = getTrailPoint (layout, trail[(size_t) ((trailWrite - 1 - age + trailSize) % trailSize)]).x;
            left = juce::jmin (left, x - 1.0f);
            right = juce::jmax (right, x + 1.0f);
        }

        add (juce::Rectangle<float>::leftTopRightBottom (left, bars.getY() - 1.0f, right, bars.getBottom() + 1.0f));
    }

    if (! snapshot.stepsMode)
        add (layout.hintRow); // "NOW" follows the output

    area.clipTo (getLocalBounds());
    return area;
}

juce::Point<float> StepEditor::getTrailPoint (const StepEditorLayout& layout, TrailPoint point)
{
    const auto& bars = layout.bars;
    return { bars.getX() + point.position * bars.getWidth(), bars.getBottom() - point.value * bars.getHeight() };
}

int StepEditor::countJoinedTrailPoints() const noexcept
{
    for (int i = 1; i < trailCount; ++i)
    {
        const auto& newer = trail[(size_t) ((trailWrite - i + trailSize) % trailSize)];
        const auto& older = trail[(size_t) ((trailWrite - i + trailSize - 1) % trailSize)];

        // Stop at a wrap (the transport looped or the cycle restarted) or a jump:
        // what lies before it is an earlier pass over the bars, and drawn over
        // this one it would show values the curve no longer has.
        if (older.position > newer.position || newer.position - older.position > 0.25f)
            return i;
    }

    return trailCount;
}

std::pair<double, float> StepEditor::getShownPlayhead() const
{
    if (trailCount > 0)
        return { lastTrailPosition, lastTrailValue };

    return { processor.modulatorPositions[(size_t) modulatorIndex].load(), processor.modulatorOutputs[(size_t) modulatorIndex].load() };
}

std::vector<StepEditor::TrailPoint> StepEditor::getTrail() const
{
    std::vector<TrailPoint> points;

    for (int age = 0; age < trailCount; ++age)
        points.push_back (trail[(size_t) ((trailWrite - 1 - age + trailSize) % trailSize)]);

    return points;
}

//==============================================================================
void StepEditor::paint (juce::Graphics& g)
{
    const auto snapshot = getEditorSnapshot();
    const StepEditorLayout layout (getWidth(), getHeight(), snapshot.stepsMode);
    const auto [position, output] = getShownPlayhead();

    if (isOpaque() && drawStillFromBackdrop (g, layout, snapshot, position))
    {
        paintPlayhead (g, layout, snapshot, position, output);
        paintStatus (g, layout, snapshot, output, false, true);
        return;
    }

    paintStill (g, layout, snapshot, position, getRunningStep (snapshot, position));
    paintPlayhead (g, layout, snapshot, position, output);
    paintStatus (g, layout, snapshot, output, true, true);
}

int StepEditor::getRunningStep (const tw::ModulatorSnapshot& snapshot, double position) const
{
    return snapshot.stepsMode ? tw::stepPosition (snapshot, position).step : -1;
}

void StepEditor::paintStill (juce::Graphics& g, const StepEditorLayout& layout, const tw::ModulatorSnapshot& snapshot, double position, int runningStep)
{
    const auto& bars = layout.bars;

    tw::drawSlot (g, getLocalBounds().toFloat(), 7.0f);
    paintGrid (g, layout);

    juce::Path curve;
    const auto still = getStillPicture (snapshot, position);

    if (snapshot.stepsMode)
    {
        paintSteps (g, layout, snapshot, runningStep, curve);
        paintShapeRow (g, layout, snapshot);
    }
    else
    {
        for (int i = 0; i <= lfoPreviewPoints; ++i)
        {
            const auto t = (float) i / (float) lfoPreviewPoints;
            const auto v = tw::lfoShape (snapshot.shape, still.lfoCycle + juce::jmin (t, 0.99999f), modulatorIndex);
            const juce::Point<float> point (bars.getX() + t * bars.getWidth(), bars.getBottom() - v * bars.getHeight());
            i == 0 ? curve.startNewSubPath (point) : curve.lineTo (point);
        }

        paintLfoLabels (g, layout);
    }

    if (! curve.isEmpty())
    {
        auto fill = curve;
        fill.lineTo (curve.getCurrentPosition().x, bars.getBottom());
        fill.lineTo (bars.getX(), bars.getBottom());
        fill.closeSubPath();
        g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.14f), 0.0f, bars.getY(), colour.withAlpha (0.0f), 0.0f, bars.getBottom(), false));
        g.fillPath (fill);

        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

        if (! (still == curveGlowPicture) || scale != curveGlowScale)
        {
            curveGlow = tw::makeGlowStrokeOutlines (curve, 1.5f, scale);
            curveGlowPicture = still;
            curveGlowScale = scale;
        }

        tw::fillGlowStroke (g, curveGlow, colour);
    }
}

bool StepEditor::drawStillFromBackdrop (juce::Graphics& g, const StepEditorLayout& layout, const tw::ModulatorSnapshot& snapshot, double position)
{
    namespace sb = tw::screenBackdrop;

    const auto stillWithStepLit = [&] (int runningStep)
    {
        return [&, runningStep] (juce::Graphics& still)
        {
            paintStill (still, layout, snapshot, position, runningStep);
            paintStatus (still, layout, snapshot, 0.0f, true, false);
        };
    };

    if (backdrop.update (*this, { getStillPicture (snapshot, position), hoverStep, hoverInShapeRow }, stillWithStepLit (-1)) == nullptr)
        return false;

    // The running step's column is lit: it comes from a picture of its own.
    const auto step = getRunningStep (snapshot, position);
    const auto columnShown = step >= 0 && step < snapshot.length;
    const auto& placement = backdrop.getPlacement();

    if (columnShown)
    {
        auto& column = litColumns[(size_t) step];

        if (column.backdropRender != backdrop.getRenderCount())
        {
            const juce::Rectangle<float> area (layout.bars.getX() + (float) step * layout.stepWidth, 0.0f, layout.stepWidth, layout.bars.getBottom() + 1.0f);
            const auto pixels = sb::toPixels (*this, placement, area).expanded (1).getIntersection (placement.pixels);

            // Rendered with a margin: some fills come out a shade apart at the edge of what they are clipped to.
            const auto rendered = pixels.expanded (8).getIntersection (placement.pixels);
            const auto image = sb::render (*this, rendered, stillWithStepLit (step));
            column = { pixels, image.isNull() ? image : image.getClippedImage (pixels - rendered.getPosition()), backdrop.getRenderCount() };
        }

        if (column.image.isNull())
        {
            backdrop.giveUp (*this);
            return false;
        }
    }

    backdrop.draw (g, *this);

    if (columnShown)
        sb::draw (g, *this, placement, litColumns[(size_t) step].image, litColumns[(size_t) step].pixels.getPosition());

    return true;
}

void StepEditor::paintGrid (juce::Graphics& g, const StepEditorLayout& layout) const
{
    const auto& bars = layout.bars;

    for (int i = 0; i <= tw::numSteps; ++i)
    {
        g.setColour (white (i % 4 == 0 ? 0.1f : 0.04f));
        g.fillRect ((float) juce::roundToInt (bars.getX() + (float) i * layout.stepWidth), bars.getY(), 1.0f, bars.getHeight());
    }

    for (int i = 0; i <= 4; ++i)
    {
        g.setColour (white (i == 0 || i == 4 ? 0.1f : 0.04f));
        g.fillRect (bars.getX(), (float) juce::roundToInt (bars.getBottom() - (float) i * 0.25f * bars.getHeight()), bars.getWidth(), 1.0f);
    }
}

void StepEditor::paintSteps (juce::Graphics& g, const StepEditorLayout& layout, const tw::ModulatorSnapshot& snapshot, int runningStep, juce::Path& curve) const
{
    const auto& bars = layout.bars;
    const auto stepW = layout.stepWidth;
    const auto n = snapshot.length;

    for (int i = 0; i < tw::numSteps; ++i)
    {
        const auto x = bars.getX() + (float) i * stepW;
        const auto beat = i % 4 == 0;
        const auto current = i == runningStep && i < n;

        g.setFont (tw::makeUiFont (beat ? 9.5f : 8.5f));
        g.setColour (current ? colour : tw::Palette::textDim.withAlpha (beat ? 0.9f : 0.5f));
        g.drawText (juce::String (i + 1), juce::Rectangle<float> (x, 8.0f, stepW, 12.0f), juce::Justification::centred, true);

        if (i >= n)
        {
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            g.fillRect (x, bars.getY(), stepW, bars.getHeight());
            g.setColour (white (0.025f));

            for (auto d = -bars.getHeight(); d < stepW; d += 6.0f)
                g.drawLine (x + d, bars.getBottom(), x + d + bars.getHeight(), bars.getY(), 1.0f);

            continue;
        }

        if (current)
        {
            g.setColour (colour.withAlpha (0.07f));
            g.fillRect (x, bars.getY(), stepW, bars.getHeight());
        }

        if (const auto level = snapshot.levels[(size_t) i]; level > 0.0f)
        {
            const auto inset = juce::jmax (0.12f * stepW, 2.0f);
            const juce::Rectangle<float> bar (x + inset, bars.getBottom() - level * bars.getHeight(), stepW - 2.0f * inset, level * bars.getHeight());
            g.setGradientFill (juce::ColourGradient (colour.withAlpha (current ? 0.42f : 0.28f), bar.getX(), bar.getY(), colour.withAlpha (0.03f), bar.getX(), bars.getBottom(), false));
            g.fillRect (bar);
            g.setColour (colour.withAlpha (current ? 1.0f : 0.7f));
            g.fillRect (bar.withHeight (2.0f));
        }

        if (i == hoverStep && ! hoverInShapeRow)
        {
            g.setColour (white (0.25f));
            g.drawRect (juce::Rectangle<float> (x + 1.0f, bars.getY() + 1.0f, stepW - 2.0f, bars.getHeight() - 2.0f), 1.0f);
        }
    }

    for (int j = 0; j < n; ++j)
    {
        for (int k = 0; k <= curvePointsPerStep; ++k)
        {
            const auto f = (float) k / (float) curvePointsPerStep;
            const auto v = tw::stepOutput (snapshot, { j, f });
            const juce::Point<float> point (bars.getX() + ((float) j + f) * stepW, bars.getBottom() - v * bars.getHeight());
            j == 0 && k == 0 ? curve.startNewSubPath (point) : curve.lineTo (point);
        }
    }
}

void StepEditor::paintShapeRow (juce::Graphics& g, const StepEditorLayout& layout, const tw::ModulatorSnapshot& snapshot) const
{
    const auto& row = layout.shapeRow;

    for (int j = 0; j < tw::numSteps; ++j)
    {
        const auto hovered = hoverInShapeRow && j == hoverStep;
        const auto active = j < snapshot.length;
        const juce::Rectangle<float> cell ((float) barsLeft + (float) j * layout.stepWidth + 1.5f, row.getY(), layout.stepWidth - 3.0f, row.getHeight());

        g.setColour (white (hovered ? 0.1f : 0.035f));
        g.fillRoundedRectangle (cell, 3.0f);
        g.setColour (hovered ? colour.withAlpha (0.8f) : white (0.07f));
        g.drawRoundedRectangle (cell.reduced (0.5f), 3.0f, 1.0f);

        const auto iconWidth = juce::jmin (cell.getWidth() - 8.0f, 18.0f);
        const auto box = juce::Rectangle<float> (iconWidth, 11.0f).withCentre (cell.getCentre());
        g.setColour (! active ? tw::Palette::textDim.withAlpha (0.25f) : colour.withAlpha (hovered ? 1.0f : 0.8f));
        g.strokePath (makeStepShapeIcon (snapshot.stepShapes[(size_t) j], box),
                      juce::PathStrokeType (1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
    }
}

void StepEditor::paintLfoLabels (juce::Graphics& g, const StepEditorLayout& layout) const
{
    const auto& bars = layout.bars;
    static const char* const labels[] = { "0", "1/4", "1/2", "3/4", "CYCLE" };

    g.setFont (tw::makeUiFont (8.5f));
    g.setColour (tw::Palette::textDim.withAlpha (0.8f));

    for (int i = 0; i <= 4; ++i)
    {
        const auto lineX = bars.getX() + (float) i * bars.getWidth() / 4.0f;

        // The end labels sit inside the bars, against their quarter line.
        if (i == 0)
            g.drawText (labels[i], juce::Rectangle<float> (lineX + 3.0f, 8.0f, 40.0f, 12.0f), juce::Justification::centredLeft, true);
        else if (i == 4)
            g.drawText (labels[i], juce::Rectangle<float> (lineX - 43.0f, 8.0f, 40.0f, 12.0f), juce::Justification::centredRight, true);
        else
            g.drawText (labels[i], juce::Rectangle<float> (lineX - 20.0f, 8.0f, 40.0f, 12.0f), juce::Justification::centred, true);
    }
}

void StepEditor::paintPlayhead (juce::Graphics& g, const StepEditorLayout& layout, const tw::ModulatorSnapshot& snapshot, double position, float output) const
{
    const auto& bars = layout.bars;
    const auto playheadX = getPlayheadX (layout, snapshot, position);

    if (! playheadX.has_value())
        return;

    const auto px = *playheadX;
    const auto toPoint = [&layout] (TrailPoint p)
    {
        return getTrailPoint (layout, p);
    };

    g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.0f), 0.0f, bars.getY(), colour.withAlpha (0.5f), 0.0f, bars.getBottom(), false));
    g.fillRect (px - 0.5f, bars.getY(), 1.0f, bars.getHeight());

    const auto joined = countJoinedTrailPoints();

    for (int i = 1; i < joined; ++i)
    {
        const auto& newer = trail[(size_t) ((trailWrite - i + trailSize) % trailSize)];
        const auto& older = trail[(size_t) ((trailWrite - i + trailSize - 1) % trailSize)];

        g.setColour (white ((1.0f - (float) i / (float) trailCount) * 0.72f));
        g.drawLine (juce::Line<float> (toPoint (older), toPoint (newer)), 2.0f);
    }

    const auto yv = bars.getBottom() - output * bars.getHeight();
    const juce::Point<float> dot (px, yv);
    g.setColour (colour.withAlpha (0.25f));
    g.fillEllipse (juce::Rectangle<float> (14.0f, 14.0f).withCentre (dot));
    g.setColour (colour);
    g.drawEllipse (juce::Rectangle<float> (9.0f, 9.0f).withCentre (dot), 1.5f);
    g.setColour (juce::Colours::white);
    g.fillEllipse (juce::Rectangle<float> (3.5f, 3.5f).withCentre (dot));

    const auto nearRightEdge = px > bars.getRight() - 40.0f;
    g.setFont (tw::makeUiFont (9.0f));
    g.drawText (juce::String (juce::roundToInt (output * 100.0f)),
                juce::Rectangle<float> (nearRightEdge ? px - 38.0f : px + 8.0f, yv - 15.0f, 30.0f, 10.0f),
                nearRightEdge ? juce::Justification::centredRight : juce::Justification::centredLeft,
                true);
}

void StepEditor::paintStatus (juce::Graphics& g, const StepEditorLayout& layout, const tw::ModulatorSnapshot& snapshot, float output, bool stillParts, bool movingParts) const
{
    juce::String status, hint;

    if (! snapshot.stepsMode)
    {
        status = lfoShapeNames()[snapshot.shape].toUpperCase() + "    NOW " + juce::String (juce::roundToInt (output * 100.0f)) + " %";
        hint = "rate = one cycle   phase shifts it   smooth rounds it off";
    }
    else if (hoverStep >= 0 && hoverStep < snapshot.length)
    {
        status = "STEP " + juce::String (hoverStep + 1)
                 + "    LEVEL " + juce::String (juce::roundToInt (snapshot.levels[(size_t) hoverStep] * 100.0f))
                 + " %    SHAPE " + stepShapeNames()[snapshot.stepShapes[(size_t) hoverStep]].toUpperCase();
        hint = hoverInShapeRow ? "click: next shape   drag: copy it   right-click: all shapes"
                               : "drag: draw   right-click: shapes and pattern tools";
    }
    else
    {
        hint = "draw levels on the bars   change shapes in the row below   right-click for pattern tools";
    }

    // An LFO's status follows its output; everything else stays put.
    g.setFont (tw::makeUiFont (9.5f));

    if (snapshot.stepsMode ? stillParts : movingParts)
    {
        g.setColour (colour.withAlpha (0.9f));
        g.drawText (status, layout.hintRow, juce::Justification::centredLeft, true);
    }

    if (stillParts)
    {
        g.setColour (tw::Palette::textDim);
        g.drawText (hint, layout.hintRow, juce::Justification::centredRight, true);
    }
}
