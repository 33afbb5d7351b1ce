#pragma once

class AppIconAction;
class QWidget;

// Makes `toggle` show and hide a content list's detailed filters, and shows
// them as `detailed` says. `detailed` is the page's own flag, so the choice
// outlives a rebuilt filter bar. Call it once `details` sits in the bar.
void bindCmsDetailFilters(AppIconAction* toggle, QWidget* details, bool* detailed,
                          char32_t showGlyph, char32_t hideGlyph);
