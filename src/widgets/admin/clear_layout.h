#pragma once

class QLayout;

// Removes every item of `layout`; its widgets are hidden at once and deleted
// later, nested layouts with them.
void clearLayout(QLayout* layout);
