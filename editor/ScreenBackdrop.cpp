#include "ScreenBackdrop.h"

#include <algorithm>
#include <vector>

namespace tw::screenBackdrop
{
namespace
{
    /** The transforms a window repaint adds, in order, before it paints the
        top-level component: the window's scale, then ComponentPeer::handlePaint's
        (the component's own transform, and a stretch that fits its size to the
        window's). */
    std::vector<juce::AffineTransform> getWindowTransforms (const juce::Component& top, const juce::ComponentPeer& peer)
    {
        std::vector<juce::AffineTransform> transforms { juce::AffineTransform::scale ((float) peer.getPlatformScaleFactor()) };
        auto bounds = top.getLocalBounds();

        if (top.isTransformed())
        {
            transforms.push_back (top.getTransform());
            bounds = bounds.transformedBy (top.getTransform());
        }

        const auto peerBounds = peer.getBounds();

        if (peerBounds.getWidth() != bounds.getWidth() || peerBounds.getHeight() != bounds.getHeight())
            transforms.push_back (juce::AffineTransform::scale ((float) peerBounds.getWidth() / (float) bounds.getWidth(), (float) peerBounds.getHeight() / (float) bounds.getHeight()));

        return transforms;
    }

    /** The component and its parents, the top-level one first. */
    std::vector<juce::Component*> getChainFromTop (juce::Component& component)
    {
        std::vector<juce::Component*> chain;

        for (auto* c = &component; c != nullptr; c = c->getParentComponent())
            chain.insert (chain.begin(), c);

        return chain;
    }

    /** Does a sibling painted before a component paint any of its area? A
        window's resizable border (a standalone window has one under its
        content) paints its rim alone: JUCE's frame leaves the inside be. */
    bool paintsUnder (const juce::Component& sibling, juce::Rectangle<int> area)
    {
        const auto bounds = sibling.getBoundsInParent();

        if (auto* border = dynamic_cast<const juce::ResizableBorderComponent*> (&sibling))
            if (border->getBorderThickness().subtractedFrom (bounds).contains (area))
                return false;

        return bounds.intersects (area);
    }

    /** Does a sibling painted before a member of the chain paint under it? */
    bool hasAnythingElseUnder (const std::vector<juce::Component*>& chain)
    {
        for (size_t i = 1; i < chain.size(); ++i)
        {
            const auto& parent = *chain[i - 1];
            const auto& child = *chain[i];

            for (int j = 0; j < parent.getIndexOfChildComponent (&child); ++j)
                if (auto* sibling = parent.getChildComponent (j); sibling->isVisible() && paintsUnder (*sibling, child.getBoundsInParent()))
                    return true;
        }

        return false;
    }

    bool isOpaqueEverywhere (const juce::Image& image)
    {
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < data.height; ++y)
            for (int x = 0; x < data.width; ++x)
                if (data.getPixelColour (x, y).getAlpha() != 0xff)
                    return false;

        return true;
    }
} // namespace

std::optional<Placement> findPlacement (juce::Component& component)
{
    auto* top = component.getTopLevelComponent();
    auto* peer = top->getPeer();
    const auto chain = getChainFromTop (component);

    // Not isShowing(): it asks the window system, a round trip on every tick.
    if (peer == nullptr || component.getLocalBounds().isEmpty() || hasAnythingElseUnder (chain)
        || ! std::all_of (chain.begin(), chain.end(), [] (const juce::Component* c)
                          {
                              return c->isVisible();
                          }))
        return std::nullopt;

    // The transform added last applies first.
    const auto transforms = getWindowTransforms (*top, *peer);
    auto topToPixels = juce::AffineTransform();

    for (auto it = transforms.rbegin(); it != transforms.rend(); ++it)
        topToPixels = topToPixels.followedBy (*it);

    const auto area = top->getLocalArea (&component, component.getLocalBounds().toFloat()).transformedBy (topToPixels);
    return Placement { area, area.getSmallestIntegerContainer() };
}

juce::Image render (juce::Component& component, juce::Rectangle<int> pixels, const std::function<void (juce::Graphics&)>& paintStill)
{
    const auto chain = getChainFromTop (component);
    auto& top = *chain.front();
    auto* peer = top.getPeer();

    if (peer == nullptr || pixels.isEmpty())
        return {};

    juce::Image image (juce::Image::ARGB, pixels.getWidth(), pixels.getHeight(), true);

    {
        juce::LowLevelGraphicsSoftwareRenderer context (image, -pixels.getPosition(), { pixels.withZeroOrigin() });
        juce::Graphics g (context);

        for (const auto& transform : getWindowTransforms (top, *peer))
            g.addTransform (transform);

        // Then down to the component as Component::paintComponentAndChildren goes.
        for (size_t i = 0; i < chain.size(); ++i)
        {
            auto& c = *chain[i];

            if (i > 0)
            {
                if (c.isTransformed())
                    g.addTransform (c.getTransform());

                if (! g.reduceClipRegion (c.getBounds()))
                    break;

                g.setOrigin (c.getPosition());
            }

            const juce::Graphics::ScopedSaveState state (g);

            if (i + 1 < chain.size())
                c.paint (g);
            else
                paintStill (g);
        }
    }

    // Opaque pixels copy faster than they blend, and to the same values.
    return isOpaqueEverywhere (image) ? image.convertedToFormat (juce::Image::RGB) : juce::Image();
}

void draw (juce::Graphics& g, const juce::Component& component, const Placement& placement, const juce::Image& image, juce::Point<int> topLeft)
{
    const auto& area = placement.area;

    const juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (1.0f);
    g.drawImageTransformed (image,
                            wholePixelTranslation ((float) topLeft.x - area.getX(), (float) topLeft.y - area.getY())
                                .scaled ((float) component.getWidth() / area.getWidth(), (float) component.getHeight() / area.getHeight()));
}

juce::Rectangle<int> toPixels (const juce::Component& component, const Placement& placement, juce::Rectangle<float> area)
{
    const auto sx = placement.area.getWidth() / (float) component.getWidth();
    const auto sy = placement.area.getHeight() / (float) component.getHeight();

    return juce::Rectangle<float> (placement.area.getX() + area.getX() * sx, placement.area.getY() + area.getY() * sy, area.getWidth() * sx, area.getHeight() * sy)
        .getSmallestIntegerContainer();
}

juce::AffineTransform wholePixelTranslation (float x, float y)
{
    // JUCE copies an image whole-pixel when the transform is a translation a
    // little past a whole pixel; it resamples one a little short of it.
    constexpr auto nudge = 1.0f / 16.0f;
    return juce::AffineTransform::translation (x + nudge, y + nudge);
}
} // namespace tw::screenBackdrop
