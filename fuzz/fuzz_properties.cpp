// Types property values into the dialog of each operator class and presses OK, as a user (or a
// pasted text) can: the first byte picks the class, the rest fills the controls the class builds
// (texts, numbers as typed text, check boxes, list choices) over a few rounds. Applying must not
// crash, the listing and the dialog must build from whatever was accepted, and a document holding
// the operator must read back from its written form.
#include "fuzz/DocumentChecks.h"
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

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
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
    }
    (void)op->BuildProperties();

    AbortUnlessWrittenFormReadsBack(doc);
    return 0;
}
