// The start-up offer of the old content of files whose in-place save a crash cut short.
#pragma once

#include <QString>
#include <functional>

class TDocumentSet;
class TMessenger;
class TSomeStrings;
class TVkTab;

// Asks about each interrupted save with `question` ("MsgSaveCut"): Yes opens the old content as
// an unsaved text under the file's name and deletes the copy, No deletes the copy, a closed
// dialog keeps it for the next start. A register that cannot be used goes to `problem`;
// `recovered` hears of each text that came back.
void OfferInterruptedSaves(TDocumentSet& documents, const TSomeStrings& strings,
                           TMessenger& question,
                           const std::function<void(const QString& message)>& problem,
                           const std::function<void(TVkTab& tab)>& recovered);
