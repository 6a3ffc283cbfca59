#pragma once

class QWidget;

namespace quorvel {

// Puts the Tab stops inside a widget in the order its layouts draw them, top to bottom and along
// each row: a section whose rows are built anew after the sections below it (a list redrawn when
// its entries change) keeps its place in the Tab order. Stops outside the widget keep theirs.
void tabInDrawnOrder(QWidget& content);

} // namespace quorvel
