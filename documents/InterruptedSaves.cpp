// Offers back the old content that an in-place save kept beside its file when a crash cut it short.
#include "documents/InterruptedSaves.h"

#include "dialogs/NamedStrings.h"
#include "documents/DocumentSet.h"
#include "documents/RecoveryRules.h"
#include "messenger/Messenger.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <string>
#include <vector>

void OfferInterruptedSaves(TDocumentSet& documents, const TSomeStrings& strings,
                           TMessenger& question,
                           const std::function<void(const QString& message)>& problem,
                           const std::function<void(TVkTab& tab)>& recovered) {
    std::vector<FileSystem::TInterruptedSave> saves;
    try {
        saves = FileSystem::InterruptedSaves();
    } catch (const EQuilletError&) {
        if (problem)
            problem(strings.Lookup(QStringLiteral("ErrSavingFolder"))
                        .replace(QStringLiteral("%s"),
                                 DisplayFileName(FileSystem::SavingRegisterFolder())));
        return;
    }
    TVkTab* first = nullptr;
    for (const FileSystem::TInterruptedSave& save : saves) {
        const TModalResult answer = question.ExecuteMsg(DisplayFileName(
            FormatPercentS(strings.Lookup(QStringLiteral("MsgSaveCut")).toLocal8Bit().toStdString(),
                           {save.FileName, save.OldCopy})));
        if (answer == mrNo) {
            FileSystem::ForgetInterruptedSave(save, FileSystem::TOldCopyFate::Delete);
        } else if (answer == mrYes) {
            TVkTab* tab = nullptr;
            try {
                // Read first: a copy that is no longer a plain file of this user leaves no tab.
                const std::string old = FileSystem::ReadOldContent(save);
                documents.DiscardEmptyText();
                // The file now holds what the cut-short save left: the old content replaces it
                // without a changed-on-disk question.
                tab = documents.AddRecoveredText(save.FileName, old,
                                                 TFileFacts{std::nullopt, /*StampKnown=*/false});
            } catch (const EQuilletError& error) {
                if (problem)
                    problem(QString::fromLocal8Bit(error.what()));
                continue; // the copy and its note stay as they are
            }
            // The text is in its tab (and its temporary file) before the copy goes.
            FileSystem::ForgetInterruptedSave(save, FileSystem::TOldCopyFate::Delete);
            if (recovered)
                recovered(*tab);
            first = first ? first : tab;
        }
    }
    if (first)
        documents.ActivateText(*first);
}
