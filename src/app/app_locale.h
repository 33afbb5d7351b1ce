#pragma once

// Turkish of Turkey for every number and date, and the toolkit's own texts
// in Turkish where its translations are installed (English otherwise, the
// second supported language). Once per process.
void installTurkishLocale();
