#include "StepBackdrop.h"

bool StepBackdrop::draw (juce::Graphics& g, juce::Component& editor, const Key& key, const StepEditorLayout& layout, int step, int length, const PaintStill& paintStill)
{
    namespace sb = tw::screenBackdrop;

    const auto stillWithStepLit = [&paintStill] (int litStep)
    {
        return [&paintStill, litStep] (juce::Graphics& still)
        {
            paintStill (still, litStep);
        };
    };

    if (backdrop.update (editor, key, stillWithStepLit (-1)) == nullptr)
        return false;

    // The running step's column is lit: it comes from a picture of its own.
    const auto columnShown = step >= 0 && step < length;
    const auto& placement = backdrop.getPlacement();

    if (columnShown)
    {
        auto& column = litColumns[(size_t) step];

        if (column.backdropRender != backdrop.getRenderCount())
        {
            const juce::Rectangle<float> area (layout.bars.getX() + (float) step * layout.stepWidth, 0.0f, layout.stepWidth, layout.bars.getBottom() + 1.0f);
            const auto pixels = sb::toPixels (editor, placement, area).expanded (1).getIntersection (placement.pixels);

            // Rendered with a margin: some fills come out a shade apart at the edge of what they are clipped to.
            const auto rendered = pixels.expanded (8).getIntersection (placement.pixels);
            const auto image = sb::render (editor, rendered, stillWithStepLit (step));
            column = { pixels, image.isNull() ? image : image.getClippedImage (pixels - rendered.getPosition()), backdrop.getRenderCount() };
        }

        if (column.image.isNull())
        {
            backdrop.giveUp (editor);
            return false;
        }
    }

    backdrop.draw (g, editor);

    if (columnShown)
        sb::draw (g, editor, placement, litColumns[(size_t) step].image, litColumns[(size_t) step].pixels.getPosition());

    return true;
}
