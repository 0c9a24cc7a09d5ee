#include "modulation/LfoCustomShapes.h"

#include <algorithm>
#include <cmath>

namespace halvo
{

namespace
{
    // Two points at the same x make a vertical step; the floor keeps that segment's
    // interpolation from dividing by zero.
    constexpr float minimumSegmentWidth = 1.0e-6f;

    constexpr CustomLfoTable emptyTable {};

    // A NaN from a damaged state would pass straight through a clamp and on into the audio.
    float clampToUnit (float value) noexcept
    {
        return std::isnan (value) ? 0.0f : std::clamp (value, -1.0f, 1.0f);
    }
} // namespace

std::array<float, CustomLfoTable::size> renderCustomLfoTable (const std::vector<LfoPoint>& points)
{
    std::array<float, CustomLfoTable::size> table {};

    if (points.empty())
        return table;

    // A stable sort keeps points with equal x in the order they were drawn, which decides the
    // direction of a vertical step.
    auto sorted = points;
    std::stable_sort (sorted.begin(), sorted.end(),
                      [] (const LfoPoint& a, const LfoPoint& b) { return a.x < b.x; });

    if (sorted.size() == 1)
    {
        table.fill (clampToUnit (sorted.front().y));
        return table;
    }

    const auto& first = sorted.front();
    const auto& last = sorted.back();
    size_t segmentEnd = 1; // positions only grow, so the search for the segment never goes back

    for (size_t i = 0; i < table.size(); ++i)
    {
        const float position = (float) i / (float) (CustomLfoTable::size - 1);
        float value;

        if (position <= first.x)
        {
            value = first.y;
        }
        else if (position >= last.x)
        {
            value = last.y;
        }
        else
        {
            while (position > sorted[segmentEnd].x)
                ++segmentEnd;

            const auto& from = sorted[segmentEnd - 1];
            const auto& to = sorted[segmentEnd];
            const float t = std::clamp ((position - from.x) / std::max (to.x - from.x, minimumSegmentWidth), 0.0f, 1.0f);
            value = from.y + (to.y - from.y) * t;
        }

        table[i] = clampToUnit (value);
    }

    return table;
}

std::vector<LfoPoint> limitLfoPoints (std::vector<LfoPoint> points)
{
    if ((int) points.size() <= maxLfoPoints)
        return points;

    // The LFO plays only the rendered table, so its entries, as points at their own positions,
    // play what the whole drawing played.
    const auto table = renderCustomLfoTable (points);
    std::vector<LfoPoint> limited (table.size());
    for (size_t i = 0; i < table.size(); ++i)
        limited[i] = { (float) i / (float) (CustomLfoTable::size - 1), table[i] };
    return limited;
}

//==============================================================================
LfoCustomShapes::LfoCustomShapes()
{
    const std::lock_guard<std::mutex> lock (editLock);
    for (auto& channel : channels)
        publish (channel);
}

std::vector<LfoPoint> LfoCustomShapes::getPoints (int lfoNumber) const
{
    if (! isValidIndex (lfoNumber - 1))
        return {};

    const std::lock_guard<std::mutex> lock (editLock);
    return channels[(size_t) (lfoNumber - 1)].points;
}

LfoDrawing LfoCustomShapes::getDrawing (int lfoNumber) const
{
    if (! isValidIndex (lfoNumber - 1))
        return {};

    const std::lock_guard<std::mutex> lock (editLock);
    const auto& channel = channels[(size_t) (lfoNumber - 1)];
    return { channel.points, channel.rendered.active };
}

void LfoCustomShapes::setPoints (int lfoNumber, std::vector<LfoPoint> points)
{
    if (! isValidIndex (lfoNumber - 1))
        return;

    // Limited before the lock: thinning a long drawing renders it once.
    auto limited = limitLfoPoints (std::move (points));
    const std::lock_guard<std::mutex> lock (editLock);
    auto& channel = channels[(size_t) (lfoNumber - 1)];
    channel.points = std::move (limited);
    renderAndPublish (channel);
}

bool LfoCustomShapes::isActive (int lfoNumber) const
{
    if (! isValidIndex (lfoNumber - 1))
        return false;

    const std::lock_guard<std::mutex> lock (editLock);
    return channels[(size_t) (lfoNumber - 1)].rendered.active;
}

void LfoCustomShapes::setActive (int lfoNumber, bool shouldBeActive)
{
    if (! isValidIndex (lfoNumber - 1))
        return;

    const std::lock_guard<std::mutex> lock (editLock);
    auto& channel = channels[(size_t) (lfoNumber - 1)];
    channel.rendered.active = shouldBeActive;
    publish (channel);
}

void LfoCustomShapes::setShape (int lfoNumber, std::vector<LfoPoint> points, bool shouldBeActive)
{
    if (! isValidIndex (lfoNumber - 1))
        return;

    auto limited = limitLfoPoints (std::move (points));
    const std::lock_guard<std::mutex> lock (editLock);
    auto& channel = channels[(size_t) (lfoNumber - 1)];
    channel.points = std::move (limited);
    channel.rendered.active = shouldBeActive;
    renderAndPublish (channel);
}

void LfoCustomShapes::renderLfoCustomChannel (int lfoIndex)
{
    if (! isValidIndex (lfoIndex))
        return;

    const std::lock_guard<std::mutex> lock (editLock);
    renderAndPublish (channels[(size_t) lfoIndex]);
}

void LfoCustomShapes::renderAndPublish (Channel& channel)
{
    channel.rendered.values = renderCustomLfoTable (channel.points);
    publish (channel);
}

void LfoCustomShapes::publish (Channel& channel)
{
    channel.mailbox.publish (channel.rendered);
}

//==============================================================================
bool LfoCustomShapes::fetch (int lfoIndex) noexcept
{
    return isValidIndex (lfoIndex) && channels[(size_t) lfoIndex].mailbox.fetch();
}

const CustomLfoTable& LfoCustomShapes::current (int lfoIndex) const noexcept
{
    return isValidIndex (lfoIndex) ? channels[(size_t) lfoIndex].mailbox.read() : emptyTable;
}

} // namespace halvo
