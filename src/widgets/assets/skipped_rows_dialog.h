#pragma once

#include <QStringList>

class AlertDialog;

// "Atlanan Satırlar": why each row of an imported workbook was skipped, one
// reason a line in a scrolling area, closed with "Kapat".
AlertDialog* makeSkippedRowsDialog(const QStringList& errors);
