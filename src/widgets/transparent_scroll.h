#pragma once

class QScrollArea;
class QWidget;

// A frameless scroll area around `content` that lets what lies behind it (the
// page background, a card) show through.
QScrollArea* makeTransparentScroll(QWidget* content);

// Lets what lies behind `scroll` show through it and through its content (the
// content set now or later), by a rule of the application's style sheet.
void makeSeeThrough(QScrollArea* scroll);

// A transparent scroll area whose size hint follows its content's (a plain
// scroll area keeps the one its content had when it was set): a dialog around
// it is as tall as its list, up to the window, and scrolls beyond that.
QScrollArea* makeFittingScroll(QWidget* content);
