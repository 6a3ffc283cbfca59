#pragma once

#include <string>
#include <string_view>

#include <QColor>
#include <QPoint>
#include <QPointF>

#include "ContextCore/Text/AppLanguage.hpp"
#include "SharedUI/Contexts/ContextNameLine.hpp"

class QFont;
class QPainter;
class QString;
class QWidget;

namespace quorvel {

// The marks beside a context's name: found by the analysis, or pinned.
enum class ContextMarkKind { detected, pinned };

// The context marks and the flag mark, drawn as symbols in a square as large as their font size.
namespace ContextMarks {

inline constexpr double flagSize = 11;

std::string_view symbol(ContextMarkKind kind); // "sparkles", "pin.fill"
// The tooltip: the mark's name, and for a pinned context what pinning means on a second line.
std::string help(ContextMarkKind kind, AppLanguage::Resolved language);
std::string accessibilityLabel(ContextMarkKind kind, AppLanguage::Resolved language);
std::string flagHelp(AppLanguage::Resolved language); // also its accessibility label

// The symbol in `ink` at opacity `dim`, in a size × size square from `topLeft`.
void paint(QPainter& painter, QPointF topLeft, ContextMarkKind kind, double size, double dim, const QColor& ink);
// The flag in the flag colour (the system orange) at opacity `dim`.
void paintFlag(QPainter& painter, QPointF topLeft, double dim);
// Every mark of a line where the line places it, the flag in its colour and the others in `ink`.
void paint(QPainter& painter, const ContextNameLine& line, double dim, const QColor& ink);

// The line of `name` as drawn in `font`, cut at its end where the marks leave it too little room.
ContextNameLine line(Rect frame, ContextNameLine::Marks marks, ContextNameLine::Style style, const QString& name,
    const QFont& font);

// The tooltip of a line's mark at a point of the screen, for the widget that draws the mark.
void showHelp(ContextNameLine::Mark mark, AppLanguage::Resolved language, QPoint globalPoint, QWidget* widget);

} // namespace ContextMarks

} // namespace quorvel
