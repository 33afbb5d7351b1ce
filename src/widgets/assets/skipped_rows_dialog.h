#pragma once

#include <QStringList>

class AlertDialog;

// "Atlanan Satırlar": why each row of an imported workbook was skipped, one
// reason a row of a problem list, closed with "Kapat".
AlertDialog* makeSkippedRowsDialog(const QStringList& errors);
