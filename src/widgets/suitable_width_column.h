#pragma once

class QWidget;

// Centres `content` and keeps it no wider than getSuitableWidth of the
// window (a cap, so the window stays free to shrink), as the record pages do
// with their lists and forms: fields and cards keep a comfortable width on a
// wide window.
QWidget* suitableWidthColumn(QWidget* content);

// Centres `content` with a narrow margin either side that grows with the
// window (1:100:1), for lists that use nearly the whole width.
QWidget* centredColumn(QWidget* content);
