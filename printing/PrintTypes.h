// Alignments, line spacings and the errors of the text printer.
#pragma once

#include "platform/Errors.h"

// Placement of a printed line; txaFull prints like txaLeftJustify.
enum TTextAlignment { txaLeftJustify, txaCenter, txaRightJustify, txaFull };
enum TLineSpacing { lsSingleSpace, lsSingleAndAHalf, lsDoubleSpace };

// Settings hold these as small numbers that a hand-edited file can bend: unknown values give
// the defaults of the text printer's body line (left) and spacing (single).
TTextAlignment TextAlignmentFromIndex(int index);
TLineSpacing LineSpacingFromIndex(int index);

// A printer that is missing, refuses the job or cannot take the text.
class EPrinterError : public EQuilletError {
public:
    using EQuilletError::EQuilletError;
    static EPrinterError NoPrinter();
    static EPrinterError EmptyText();
    // Margins, font and spacing leave no room for one body line.
    static EPrinterError NoRoom();
    // The printer refused to start, continue or finish the job.
    static EPrinterError JobFailed();
};
