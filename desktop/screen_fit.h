// Where the analysis windows open: as large as their content wants, but wholly
// on the screen, so that no part of a figure or a button opens out of reach.
#pragma once

class QWidget;
class QSize;

// Resizes `window` to `wanted` (bounded by the screen's free area) and centres
// it there.
void FitOnScreen(QWidget* window, const QSize& wanted);
