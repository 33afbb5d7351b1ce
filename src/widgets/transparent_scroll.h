#pragma once

class QScrollArea;
class QWidget;

// A frameless scroll area around `content` that lets what lies behind it (the
// page background, a card) show through.
QScrollArea* makeTransparentScroll(QWidget* content);
