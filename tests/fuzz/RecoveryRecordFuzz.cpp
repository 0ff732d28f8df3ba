// Fuzz target for the recovery records and folder plan: any bytes decode without harm, what
// decodes encodes back to bytes that decode the same, a record built from the input comes back
// exact, and every folder entry lands in exactly one place of the plan.
#include "documents/RecoveryRules.h"
#include "tests/fuzz/FuzzCheck.h"

#include <fuzzer/FuzzedDataProvider.h>

namespace {

std::string Described(const TRecoveredText& text) {
    return "name " + FuzzCheck::Printable(text.FileName) + " text " +
           FuzzCheck::Printable(text.Text);
}

void CheckDecoding(std::string_view bytes) {
    const std::optional<TRecoveredText> decoded = DecodeRecoveryRecord(bytes);
    if (!decoded || !decoded->Facts.StampKnown)
        return; // a first-version copy is read, never written
    const auto again = DecodeRecoveryRecord(
        EncodeRecoveryRecord(decoded->FileName, decoded->Facts, decoded->Text));
    FuzzCheck::Expect(again && *again == *decoded, "a decoded record encodes back the same",
                      FuzzCheck::Printable(bytes));
}

void CheckRoundTrip(FuzzedDataProvider& data) {
    TRecoveredText text;
    if (data.ConsumeBool()) {
        TFileIdentity stamp;
        stamp.Device = data.ConsumeIntegral<std::uint64_t>();
        stamp.Inode = data.ConsumeIntegral<std::uint64_t>();
        stamp.Size = data.ConsumeIntegral<std::uint64_t>();
        stamp.ModificationTime = data.ConsumeIntegral<std::int64_t>();
        stamp.ChangeTime = data.ConsumeIntegral<std::int64_t>();
        text.Facts.Stamp = stamp;
    }
    text.Facts.LineEnds =
        data.PickValueInArray({TLineEndStyle::CrLf, TLineEndStyle::Lf, TLineEndStyle::Cr});
    if (data.ConsumeBool())
        text.Facts.CharSet = data.PickValueInArray({TCharSet::Windows1252, TCharSet::Utf8});
    text.FileName = data.ConsumeRandomLengthString(300);
    text.Text = data.ConsumeRandomLengthString();
    const auto decoded =
        DecodeRecoveryRecord(EncodeRecoveryRecord(text.FileName, text.Facts, text.Text));
    FuzzCheck::Expect(decoded && *decoded == text, "a record comes back exact", Described(text));
}

void CheckPlan(FuzzedDataProvider& data) {
    std::vector<std::string> entries;
    while (data.remaining_bytes() > 0 && entries.size() < 64)
        entries.push_back(data.ConsumeRandomLengthString(40));
    const TRecoveryFolderPlan plan = PlanRecoveryFolder(entries);
    std::size_t placed = plan.Foreign.size();
    for (const auto& session : plan.Sessions)
        placed += session.Texts.size() + session.Leftover.size() + (session.HasLock ? 1 : 0);
    // Two lock entries of one session cannot be told apart: a lock counts once.
    std::size_t locks = 0;
    for (const std::string& entry : entries)
        locks += entry.ends_with(".lock") && !entry.starts_with('.') ? 1 : 0;
    FuzzCheck::Expect(placed <= entries.size() && placed + locks >= entries.size(),
                      "every entry has one place in the plan", FuzzCheck::Listed(entries, "\n"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    CheckDecoding(std::string_view(reinterpret_cast<const char*>(bytes), size));
    FuzzedDataProvider data(bytes, size);
    CheckRoundTrip(data);
    CheckPlan(data);
    return 0;
}
