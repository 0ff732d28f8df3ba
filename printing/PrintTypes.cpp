// Conversions of stored values to printer enums and the printer's fixed error texts.
#include "printing/PrintTypes.h"

// Checks a stored number against the enumerators before casting it, and builds the printing
// errors, each with its fixed text. An alignment of 4 or -1 becomes txaLeftJustify.
TTextAlignment TextAlignmentFromIndex(int index) {
    return index >= txaLeftJustify && index <= txaFull ? static_cast<TTextAlignment>(index)
                                                       : txaLeftJustify;
}

TLineSpacing LineSpacingFromIndex(int index) {
    // 0, 1 and 2 pass; the check needs the enumerators to stay consecutive, with lsDoubleSpace
    // last.
    return index >= lsSingleSpace && index <= lsDoubleSpace ? static_cast<TLineSpacing>(index)
                                                            : lsSingleSpace;
}

EPrinterError EPrinterError::NoPrinter() {
    return EPrinterError("No printer found");
}

EPrinterError EPrinterError::EmptyText() {
    return EPrinterError("Cannot print empty text");
}

EPrinterError EPrinterError::NoRoom() {
    return EPrinterError("The page has no room for a line of text between its margins");
}

EPrinterError EPrinterError::JobFailed() {
    return EPrinterError("The printer did not accept the print job");
}
