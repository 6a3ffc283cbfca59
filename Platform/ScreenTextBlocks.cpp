#include "Platform/ScreenTextBlocks.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace quorvel::ScreenTextBlocks {

namespace {

// Neighbouring pixels further apart in gray than this make an edge: text, icons, pictures.
constexpr int edgeContrast = 32;
// An edge along nineteen twentieths of a region's rows or columns, of at least 16, is a line
// across it (where it passes under the pointer, or meets a border across its end, it has none).
constexpr int shortestLine = 16;
// A line of text is cut only at wide gaps, five times its height and at least 24 pixels, so
// that its words and the columns of a table stay together.
constexpr int lineGapFactor = 5;
constexpr int shortestLineGap = 24;
// Bands thinner than this join the nearer band beside them when it is this close.
constexpr int thinBand = 4;
constexpr int thinBandReach = 4;
// Blocks smaller than this hold no readable text.
constexpr int smallestBlockHeight = 6;
constexpr int smallestBlockWidth = 3;
// Far deeper than a screen's layout goes; a guard against pathological pictures.
constexpr int deepestCut = 48;

bool isLine(int edges, int length)
{
    return length >= shortestLine && edges * 20 >= length * 19;
}

// A run [start, end) of rows or columns.
struct Run {
    int start = 0;
    int end = 0;

    int length() const { return end - start; }
};

// The runs of true values of `marks` (indexes from `origin`).
std::vector<Run> runs(const std::vector<bool>& marks, int origin)
{
    std::vector<Run> found;
    for (int index = 0; index < static_cast<int>(marks.size()); ++index) {
        if (!marks[static_cast<std::size_t>(index)])
            continue;
        if (!found.empty() && found.back().end == origin + index)
            ++found.back().end;
        else
            found.push_back({ origin + index, origin + index + 1 });
    }
    return found;
}

// Runs with gaps narrower than `gap` between them joined into one.
std::vector<Run> joinedAcross(const std::vector<Run>& parts, int gap)
{
    std::vector<Run> joined;
    for (const Run& part : parts) {
        if (!joined.empty() && part.start - joined.back().end < gap)
            joined.back().end = part.end;
        else
            joined.push_back(part);
    }
    return joined;
}

// Bands thinner than `thinBand` joined with the nearer band beside them, when close enough.
std::vector<Run> withThinBandsJoined(std::vector<Run> bands)
{
    for (std::size_t index = 0; index < bands.size() && bands.size() > 1;) {
        if (bands[index].length() >= thinBand) {
            ++index;
            continue;
        }
        const int above = index > 0 ? bands[index].start - bands[index - 1].end : thinBandReach + 1;
        const int below = index + 1 < bands.size() ? bands[index + 1].start - bands[index].end : thinBandReach + 1;
        if (std::min(above, below) > thinBandReach) {
            ++index;
            continue;
        }
        if (above <= below) {
            bands[index - 1].end = bands[index].end;
            bands.erase(bands.begin() + static_cast<std::ptrdiff_t>(index));
        } else {
            bands[index + 1].start = bands[index].start;
            bands.erase(bands.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
    return bands;
}

class Cutter {
public:
    Cutter(std::span<const std::uint8_t> gray, int width, int height)
        : gray_(gray)
        , width_(width)
        , height_(height)
    {
    }

    void cut(PixelRect region, int depth)
    {
        const std::vector<bool> rows = contentRows(region);
        const std::vector<Run> rowRuns = runs(rows, region.y);
        if (rowRuns.empty())
            return;
        region.height = rowRuns.back().end - rowRuns.front().start;
        region.y = rowRuns.front().start;
        const std::vector<Run> columnRuns = runs(contentColumns(region), region.x);
        if (columnRuns.empty())
            return;
        region.width = columnRuns.back().end - columnRuns.front().start;
        region.x = columnRuns.front().start;

        if (depth < deepestCut) {
            const std::vector<Run> bands = withThinBandsJoined(rowRuns);
            if (bands.size() > 1) {
                for (const Run& band : bands)
                    cut({ region.x, band.start, region.width, band.length() }, depth + 1);
                return;
            }
            const std::vector<Run> pieces = columnPieces(region, columnRuns);
            if (pieces.size() > 1) {
                for (const Run& piece : pieces)
                    cut({ piece.start, region.y, piece.length(), region.height }, depth + 1);
                return;
            }
        }
        if (region.height >= smallestBlockHeight && region.width >= smallestBlockWidth)
            blocks_.push_back(region);
    }

    std::vector<PixelRect> blocks() && { return std::move(blocks_); }

private:
    int at(int x, int y) const
    {
        return gray_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
    }
    static bool isEdge(int first, int second) { return std::abs(first - second) > edgeContrast; }

    // The rows of the region with an edge along them, its edges with the pixels beside it too,
    // leaving out the edges of lines that cross the whole region from top to bottom.
    std::vector<bool> contentRows(const PixelRect& region) const
    {
        // The edges between columns x - 1 and x.
        const int first = std::max(region.x, 1);
        const int last = std::min(region.x + region.width, width_ - 1);
        std::vector<bool> lines(static_cast<std::size_t>(std::max(last - first + 1, 0)), false);
        if (region.height >= shortestLine) {
            for (int x = first; x <= last; ++x) {
                int edges = 0;
                for (int y = region.y; y < region.y + region.height; ++y)
                    edges += isEdge(at(x - 1, y), at(x, y)) ? 1 : 0;
                lines[static_cast<std::size_t>(x - first)] = isLine(edges, region.height);
            }
        }
        std::vector<bool> rows(static_cast<std::size_t>(region.height), false);
        for (int y = region.y; y < region.y + region.height; ++y) {
            for (int x = first; x <= last; ++x) {
                if (!lines[static_cast<std::size_t>(x - first)] && isEdge(at(x - 1, y), at(x, y))) {
                    rows[static_cast<std::size_t>(y - region.y)] = true;
                    break;
                }
            }
        }
        return rows;
    }

    // The columns of the region with an edge along them, its edges with the pixels above and
    // below it too, leaving out the edges of lines that cross the whole region from side to side.
    std::vector<bool> contentColumns(const PixelRect& region) const
    {
        std::vector<bool> columns(static_cast<std::size_t>(region.width), false);
        std::vector<bool> row(static_cast<std::size_t>(region.width));
        // The edges between rows y - 1 and y.
        for (int y = std::max(region.y, 1); y <= std::min(region.y + region.height, height_ - 1); ++y) {
            int edges = 0;
            for (int x = region.x; x < region.x + region.width; ++x) {
                const bool edge = isEdge(at(x, y - 1), at(x, y));
                row[static_cast<std::size_t>(x - region.x)] = edge;
                edges += edge ? 1 : 0;
            }
            if (edges == 0 || isLine(edges, region.width))
                continue;
            for (std::size_t index = 0; index < row.size(); ++index) {
                if (row[index])
                    columns[index] = true;
            }
        }
        return columns;
    }

    // The pieces a region splits into side by side: a line of text at its wide gaps, a taller
    // region in two at its widest gap.
    static std::vector<Run> columnPieces(const PixelRect& region, const std::vector<Run>& columnRuns)
    {
        if (region.height <= lineHeightLimit)
            return joinedAcross(columnRuns, std::max(shortestLineGap, lineGapFactor * region.height));
        std::optional<std::size_t> widest;
        for (std::size_t index = 1; index < columnRuns.size(); ++index) {
            const int gap = columnRuns[index].start - columnRuns[index - 1].end;
            if (!widest || gap > columnRuns[*widest].start - columnRuns[*widest - 1].end)
                widest = index;
        }
        if (!widest)
            return { { region.x, region.x + region.width } };
        return { { region.x, columnRuns[*widest - 1].end }, { columnRuns[*widest].start, region.x + region.width } };
    }

    std::span<const std::uint8_t> gray_;
    int width_;
    int height_;
    std::vector<PixelRect> blocks_;
};

} // namespace

std::vector<PixelRect> blocks(std::span<const std::uint8_t> gray, int width, int height)
{
    if (width <= 0 || height <= 0 || gray.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return {};
    Cutter cutter(gray, width, height);
    cutter.cut({ 0, 0, width, height }, 0);
    return std::move(cutter).blocks();
}

} // namespace quorvel::ScreenTextBlocks
