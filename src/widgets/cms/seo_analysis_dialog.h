#pragma once

#include "models/cms/seo_analysis.h"
#include "widgets/admin/admin_dialog.h"

#include <QCoroTask>

class NetworkImage;

// "SEO Analizi": the check of a post's current form, its heading outline and
// how a search result and a shared link would show it. Changes nothing and
// sends nothing; only the share card's picture is fetched.
class SeoAnalysisDialog : public AdminDialog {
    Q_OBJECT

public:
    static constexpr int kWidth = 640;
    static constexpr int kMaxHeight = 820;

    explicit SeoAnalysisDialog(seo::SeoInputs inputs, QWidget* parent = nullptr);

    static QCoro::Task<> show(QWidget* context, seo::SeoInputs inputs);

    const seo::SeoAnalysis& analysis() const { return m_analysis; }
    NetworkImage* shareImage() const { return m_image; }

private:
    seo::SeoInputs m_inputs;
    seo::SeoAnalysis m_analysis;
    NetworkImage* m_image = nullptr;
};
