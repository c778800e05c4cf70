// Types property values into the dialog of each operator class and presses OK, as a user (or a
// pasted text) can: the first byte picks the class, the rest fills the controls the class builds
// (texts, numbers as typed text, check boxes, list choices) over a few rounds. Applying must not
// crash, the listing and the dialog must build from whatever was accepted, and after every round
// the document must save (the checked save the program uses) and read back to an operator that
// lists the same properties: every value a property row can store is one the reader accepts.
#include "fuzz/FuzzInput.h"
#include "fuzz/OperatorTypeCodes.h"
#include "operators/RegisterOperators.h"
#include "platform/Archive.h"
#include "schema/DisplayObject.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/DisplayOperation.h"
#include "schema/ObjectPropertySet.h"
#include "schema/PinRecord.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaFileRules.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

namespace {
void Fill(CObjectProperty& control, FuzzInput& in)
{
    if (CObjPropEditStr* text = control.ToObjPropEditStr()) {
        text->SetText(in.Text());
    } else if (CObjPropEditNum* number = control.ToObjPropEditNum()) {
        number->SetFromText(in.Text());
    } else if (CObjPropBool* check = control.ToObjPropBool()) {
        check->SetValue(in.Byte() & 1);
    } else if (CObjPropCombo* choice = control.ToObjPropCombo()) {
        // A drop list gives one of its entries, or -1 when nothing is selected.
        const int count = static_cast<int>(choice->GetChoices().size());
        choice->SetSelected(static_cast<int>(in.Byte()) % (count + 1) - 1);
    }
}

[[noreturn]] void Finding(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

// The document holding the edited operator saves as the program saves it, and the operator read
// back lists what the edited one lists.
void CheckSavedAndReadBack(CSchemaDoc& doc, const CDisplayOperation& edited)
{
    std::vector<uint8_t> saved;
    try {
        saved = doc.SaveToCheckedBytes();
    } catch (const std::exception& e) {
        Finding(std::string("an accepted property edit leaves a document that cannot be saved: ") + e.what());
    }
    CSchemaDoc again;
    try {
        again.LoadFromBytes(saved);
    } catch (const std::exception& e) {
        Finding(std::string("the saved document does not read back: ") + e.what());
    }
    CDisplayObject* read = again.GetObjectCount() == 1 ? again.GetObjectAt(0) : nullptr;
    const CDisplayOperation* op = read != nullptr ? read->ToDisplayOperation() : nullptr;
    if (op == nullptr)
        Finding("the saved document does not read back to the one operator");
    const std::vector<std::string> before = edited.GetPropertyListing();
    const std::vector<std::string> after = op->GetPropertyListing();
    if (before != after) {
        std::string detail;
        for (size_t i = 0; i < std::max(before.size(), after.size()); ++i)
            if (i >= before.size() || i >= after.size() || before[i] != after[i]) {
                detail = "\"" + (i < before.size() ? before[i] : std::string()) + "\" became \"" +
                         (i < after.size() ? after[i] : std::string()) + "\"";
                break;
            }
        Finding("the operator read back lists other properties: " + detail);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<int> codes = (RegisterAllOperators(), RegisteredOperatorTypeCodes());
    if (codes.empty())
        std::abort();
    FuzzInput in(std::span<const uint8_t>(data, size));
    CSchemaDoc doc;
    DisplayObjectCreateArgs args;
    args.origin = CPoint{1000, 1000};
    args.document = &doc;
    args.inputs = 2 + in.Byte() % 5;
    args.pinKind = (in.Byte() & 1) ? SIGNAL_DIGITAL : SIGNAL_ANALOG;
    std::unique_ptr<CDisplayObject> object;
    try {
        object = CreateDisplayObject(codes[in.Word() % codes.size()], args);
    } catch (const CArchiveException&) {
        return 0; // the class refuses the input count, as it does for a file
    }
    if (!object)
        return 0;
    CDisplayObject* placed = doc.AddObject(std::move(object));
    CDisplayOperation* op = placed->ToDisplayOperation();
    // As the insert command does: the delay's creator leaves the pin kind to its caller.
    if (op->GetTypeId() == SchemaFileRules::kDelayTypeCode)
        op->SetPinSignalType(args.pinKind);

    for (int round = 0; round < 3 && !in.Empty(); ++round) {
        PropertyList list = op->BuildProperties();
        // The user changes some controls; OK exchanges them all.
        for (auto& control : list)
            if (in.Byte() & 1)
                Fill(*control, in);
        ApplyPropertyDialog(*op, list);
        (void)op->GetPropertyListing();
        CheckSavedAndReadBack(doc, *op);
    }
    (void)op->BuildProperties();
    return 0;
}
