/*
 * Ties a button's glyph and tooltip and the visibility of a panel to one flag of the caller's. The
 * flag is kept by pointer, so it must outlive the button's press handler.
 */
#include "widgets/cms/cms_detail_filter_toggle.h"

#include "widgets/app_icon_action.h"

#include <QWidget>

void bindCmsDetailFilters(AppIconAction* toggle, QWidget* details, bool* detailed,
                          char32_t showGlyph, char32_t hideGlyph) {
    const auto showDetails = [toggle, details, detailed, showGlyph, hideGlyph] {
        details->setVisible(*detailed);
        toggle->setGlyph(*detailed ? hideGlyph : showGlyph);
        toggle->setToolTip(*detailed ? QStringLiteral("Filtreleri Gizle")
                                     : QStringLiteral("Detaylı Filtreler"));
    };
    // Applied once at the start, so a flag kept from an earlier bar shows correctly before any
    // press.
    showDetails();
    toggle->setOnPressed([detailed, showDetails] {
        *detailed = !*detailed;
        showDetails();
    });
}
