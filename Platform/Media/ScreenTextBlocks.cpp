#include "Platform/Media/ScreenTextBlocks.hpp"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace quorvel::ScreenTextBlocks {

namespace {

// Neighbouring pixels further apart in gray than this make an edge: text, icons, pictures.
constexpr int edgeContrast = 32;
// A straight edge this long is a line (a border, a rule, a frame), not text.
constexpr int longestTextEdge = 48;
// Ink closer than this along a row joins: the letters and words of a line.
constexpr int wordGap = 12;
// Pieces of one line closer than twice its height are one block: its words in a large font and
// the nearby columns of a table.
constexpr int lineGapFactor = 2;
// Bits thinner than this (the dots over a line, an underline, an accent) join a block that they
// lie over or under at most this far from it; other such bits hold no readable text.
constexpr int smallestBlockHeight = 6;
constexpr int smallestBlockWidth = 3;
constexpr int bitReach = 4;

bool isEdge(std::uint8_t first, std::uint8_t second)
{
    return std::abs(static_cast<int>(first) - static_cast<int>(second)) > edgeContrast;
}

// The pixels at an edge with the pixel to their right or below, but not along a long straight
// edge, one byte each (1: ink).
std::vector<std::uint8_t> inkOf(std::span<const std::uint8_t> gray, int width, int height)
{
    const auto at = [&](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    };
    std::vector<std::uint8_t> ink(gray.size(), 0);
    // Edges between rows y - 1 and y, by runs along the row.
    for (int y = 1; y < height; ++y) {
        for (int x = 0; x < width;) {
            if (!isEdge(gray[at(x, y - 1)], gray[at(x, y)])) {
                ++x;
                continue;
            }
            int end = x;
            while (end < width && isEdge(gray[at(end, y - 1)], gray[at(end, y)]))
                ++end;
            if (end - x < longestTextEdge) {
                std::fill(ink.begin() + static_cast<std::ptrdiff_t>(at(x, y - 1)),
                    ink.begin() + static_cast<std::ptrdiff_t>(at(end, y - 1)), 1);
                std::fill(ink.begin() + static_cast<std::ptrdiff_t>(at(x, y)),
                    ink.begin() + static_cast<std::ptrdiff_t>(at(end, y)), 1);
            }
            x = end;
        }
    }
    // Edges between columns x - 1 and x, by runs down the column, counted row by row.
    std::vector<int> runs(static_cast<std::size_t>(width), 0);
    const auto endRun = [&](int x, int y) {
        const int length = runs[static_cast<std::size_t>(x)];
        if (length > 0 && length < longestTextEdge) {
            for (int row = y - length; row < y; ++row) {
                ink[at(x - 1, row)] = 1;
                ink[at(x, row)] = 1;
            }
        }
        runs[static_cast<std::size_t>(x)] = 0;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 1; x < width; ++x) {
            if (isEdge(gray[at(x - 1, y)], gray[at(x, y)]))
                ++runs[static_cast<std::size_t>(x)];
            else
                endRun(x, y);
        }
    }
    for (int x = 1; x < width; ++x)
        endRun(x, height);
    return ink;
}

// A run [start, end) of ink along row `y`.
struct Run {
    int y = 0;
    int start = 0;
    int end = 0;
};

// Pieces joined into groups (union-find by index).
struct Components {
    std::vector<int> parents;

    int root(int index)
    {
        while (parents[static_cast<std::size_t>(index)] != index) {
            parents[static_cast<std::size_t>(index)]
                = parents[static_cast<std::size_t>(parents[static_cast<std::size_t>(index)])];
            index = parents[static_cast<std::size_t>(index)];
        }
        return index;
    }

    void join(int first, int second) { parents[static_cast<std::size_t>(root(first))] = root(second); }
};

// The bounding boxes of the ink's pieces: runs along rows with gaps under `wordGap` closed,
// joined with the runs of the next row that they overlap.
std::vector<PixelRect> pieces(const std::vector<std::uint8_t>& ink, int width, int height)
{
    std::vector<Run> runs;
    std::vector<std::size_t> rowStarts; // the index of each row's first run, one more at the end
    for (int y = 0; y < height; ++y) {
        rowStarts.push_back(runs.size());
        const std::uint8_t* row = ink.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            if (!row[x])
                continue;
            if (runs.size() > rowStarts.back() && x - runs.back().end < wordGap)
                runs.back().end = x + 1;
            else
                runs.push_back({ y, x, x + 1 });
        }
    }
    rowStarts.push_back(runs.size());

    Components components { std::vector<int>(runs.size()) };
    std::iota(components.parents.begin(), components.parents.end(), 0);
    for (int y = 1; y < height; ++y) {
        std::size_t above = rowStarts[static_cast<std::size_t>(y - 1)];
        const std::size_t aboveEnd = rowStarts[static_cast<std::size_t>(y)];
        for (std::size_t index = aboveEnd; index < rowStarts[static_cast<std::size_t>(y + 1)]; ++index) {
            while (above < aboveEnd && runs[above].end <= runs[index].start)
                ++above;
            for (std::size_t other = above; other < aboveEnd && runs[other].start < runs[index].end; ++other)
                components.join(static_cast<int>(index), static_cast<int>(other));
        }
    }

    std::vector<PixelRect> boxes;
    std::vector<int> boxOfRoot(runs.size(), -1);
    for (std::size_t index = 0; index < runs.size(); ++index) {
        const Run& run = runs[index];
        int& box = boxOfRoot[static_cast<std::size_t>(components.root(static_cast<int>(index)))];
        if (box < 0) {
            box = static_cast<int>(boxes.size());
            boxes.push_back({ run.start, run.y, run.end - run.start, 1 });
            continue;
        }
        PixelRect& rect = boxes[static_cast<std::size_t>(box)];
        const int right = std::max(rect.x + rect.width, run.end);
        rect.x = std::min(rect.x, run.start);
        rect.width = right - rect.x;
        rect.height = run.y + 1 - rect.y;
    }
    return boxes;
}

PixelRect united(const PixelRect& first, const PixelRect& second)
{
    const int left = std::min(first.x, second.x);
    const int top = std::min(first.y, second.y);
    const int right = std::max(first.x + first.width, second.x + second.width);
    const int bottom = std::max(first.y + first.height, second.y + second.height);
    return { left, top, right - left, bottom - top };
}

int overlap(int firstStart, int firstEnd, int secondStart, int secondEnd)
{
    return std::min(firstEnd, secondEnd) - std::max(firstStart, secondStart);
}

// Whether `bit` lies over or under `block`, close enough to belong to it.
bool belongsTo(const PixelRect& bit, const PixelRect& block)
{
    if (overlap(bit.x, bit.x + bit.width, block.x, block.x + block.width) <= 0)
        return false;
    const int gap = std::max(block.y - (bit.y + bit.height), bit.y - (block.y + block.height));
    return gap <= bitReach;
}

// Whether two pieces are parts of one line: level with each other and close.
bool areOneLine(const PixelRect& first, const PixelRect& second)
{
    const int level = overlap(first.y, first.y + first.height, second.y, second.y + second.height);
    if (2 * level < std::min(first.height, second.height))
        return false;
    const int gap = -overlap(first.x, first.x + first.width, second.x, second.x + second.width);
    return gap < lineGapFactor * std::max(first.height, second.height);
}

// The pieces with those of one line joined.
std::vector<PixelRect> lines(std::vector<PixelRect> pieces)
{
    std::ranges::sort(pieces, [](const PixelRect& first, const PixelRect& second) { return first.y < second.y; });
    Components components { std::vector<int>(pieces.size()) };
    std::iota(components.parents.begin(), components.parents.end(), 0);
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        const PixelRect& piece = pieces[index];
        for (std::size_t other = index + 1; other < pieces.size() && pieces[other].y < piece.y + piece.height;
             ++other) {
            if (areOneLine(piece, pieces[other]))
                components.join(static_cast<int>(index), static_cast<int>(other));
        }
    }
    std::vector<PixelRect> joined;
    std::vector<int> lineOfRoot(pieces.size(), -1);
    for (std::size_t index = 0; index < pieces.size(); ++index) {
        int& line = lineOfRoot[static_cast<std::size_t>(components.root(static_cast<int>(index)))];
        if (line < 0) {
            line = static_cast<int>(joined.size());
            joined.push_back(pieces[index]);
        } else {
            joined[static_cast<std::size_t>(line)] = united(joined[static_cast<std::size_t>(line)], pieces[index]);
        }
    }
    return joined;
}

// Top to bottom; blocks level with each other (rows of the same line height) left to right.
void sortInReadingOrder(std::vector<PixelRect>& blocks)
{
    std::ranges::sort(blocks, [](const PixelRect& first, const PixelRect& second) {
        return std::pair(first.y, first.x) < std::pair(second.y, second.x);
    });
    for (std::size_t start = 0; start < blocks.size();) {
        std::size_t end = start + 1;
        const PixelRect& first = blocks[start];
        while (end < blocks.size()
            && 2 * overlap(first.y, first.y + first.height, blocks[end].y, blocks[end].y + blocks[end].height)
                >= std::min(first.height, blocks[end].height))
            ++end;
        std::sort(blocks.begin() + static_cast<std::ptrdiff_t>(start),
            blocks.begin() + static_cast<std::ptrdiff_t>(end),
            [](const PixelRect& a, const PixelRect& b) { return a.x < b.x; });
        start = end;
    }
}

} // namespace

std::vector<PixelRect> blocks(std::span<const std::uint8_t> gray, int width, int height)
{
    if (width <= 0 || height <= 0 || gray.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return {};
    std::vector<PixelRect> found = pieces(inkOf(gray, width, height), width, height);

    std::vector<PixelRect> blocks;
    std::vector<PixelRect> bits;
    for (const PixelRect& piece : found)
        (piece.height < smallestBlockHeight ? bits : blocks).push_back(piece);
    for (const PixelRect& bit : bits) {
        const auto owner = std::ranges::find_if(blocks, [&](const PixelRect& block) { return belongsTo(bit, block); });
        if (owner != blocks.end())
            *owner = united(*owner, bit);
    }
    blocks = lines(std::move(blocks));
    std::erase_if(blocks, [](const PixelRect& block) { return block.width < smallestBlockWidth; });
    sortInReadingOrder(blocks);
    return blocks;
}

} // namespace quorvel::ScreenTextBlocks
