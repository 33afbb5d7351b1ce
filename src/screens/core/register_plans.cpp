/*
 * Supplies the fixed texts of the plans as plain data, built anew at each call. The limits named
 * in them are wording for the reader; no code here applies them.
 */
#include "screens/core/register_plans.h"

#include "config/app_icons.h"

// Each plan lists the same five topics in the same order, so that they can be compared line by
// line. The flag beside a text tells whether the plan includes it: "Medya kütüphanesi" is false in
// the first two and true in the last. A new topic belongs in all three lists.
QList<PlanInfo> registerPlans() {
    return {
        {QStringLiteral("Ücretsiz"),
         QStringLiteral("Küçük işletmeler için başlangıç"),
         AppIcons::kRocket,
         true,
         {{QStringLiteral("10 çalışana kadar"), true},
          {QStringLiteral("PDKS verisi 30 dakikada bir çekilir"), true},
          {QStringLiteral("Zamanlanmış raporlar günde en fazla bir kez"), true},
          {QStringLiteral("Kamera entegrasyonu"), false},
          {QStringLiteral("Medya kütüphanesi"), false}}},
        {QStringLiteral("Destekli"),
         QStringLiteral("Büyüyen ekipler için"),
         AppIcons::kSupportAgent,
         false,
         {{QStringLiteral("50 çalışana kadar"), true},
          {QStringLiteral("PDKS verisi 5 dakikada bir çekilir"), true},
          {QStringLiteral("Rapor zamanlamada sıklık sınırı yok"), true},
          {QStringLiteral("2 kameraya kadar"), true},
          {QStringLiteral("Medya kütüphanesi"), false}}},
        {QStringLiteral("Barındırmalı"),
         QStringLiteral("Sınırsız kullanım"),
         AppIcons::kCloudDone,
         false,
         {{QStringLiteral("Sınırsız çalışan"), true},
          {QStringLiteral("PDKS verisi 5 dakikada bir çekilir"), true},
          {QStringLiteral("Rapor zamanlamada sıklık sınırı yok"), true},
          {QStringLiteral("Sınırsız kamera"), true},
          {QStringLiteral("Medya kütüphanesi"), true}}},
    };
}
