/*
 * Walks the whole range of type codes and, for each registered operator, tries the selections of
 * its drop lists through the same steps a user's OK would take. A probe operator shows which
 * property rows are drop lists; a newly placed operator then takes each selection, so no edit
 * carries over to the next. ApplyPropertyDialog writes the edited list back, and the document is
 * saved with checks and loaded into a second document.
 */
#include "operators/RegisterOperators.h"
#include "platform/ArchiveException.h"
#include "schema/DisplayObject.h"
#include "schema/DisplayObjectFactory.h"
#include "schema/DisplayOperation.h"
#include "schema/ObjectPropertySet.h"
#include "schema/PinRecord.h"
#include "schema/SchemaDoc.h"
#include "schema/SchemaFileRules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The document owns the operator and op only points into it, so op is valid just as long as this
// struct.
struct PlacedOperator
{
    CSchemaDoc doc;
    CDisplayOperation* op = nullptr;
};

// One operator of the type in a document of its own, as the insert command places it.
std::unique_ptr<PlacedOperator> Place(int typeCode, uint16_t pinKind)
{
    // The struct is on the heap because the arguments keep the address of its document, which must
    // not move when the result is returned.
    auto placed = std::make_unique<PlacedOperator>();
    DisplayObjectCreateArgs args;
    args.origin = CPoint{1000, 1000};
    args.document = &placed->doc;
    args.inputs = 2;
    args.pinKind = pinKind;
    std::unique_ptr<CDisplayObject> object = CreateDisplayObject(typeCode, args);
    // A type that yields no object or no operator gives null, and the test skips that code.
    if (!object || object->ToDisplayOperation() == nullptr)
        return nullptr;
    placed->op = placed->doc.AddObject(std::move(object))->ToDisplayOperation();
    if (typeCode == SchemaFileRules::kDelayTypeCode)
        placed->op->SetPinSignalType(pinKind);
    return placed;
}

// Every drop list of every operator, left with no entry or set to any of its entries: OK leaves
// a document that the checked save stores and that reads back. A drop list with nothing selected
// keeps the value it showed.
TEST(DropListRows, EveryValueADropListCanStoreIsOneTheReaderAccepts)
{
    RegisterAllOperators();
    size_t lists = 0;
    // The counter is an int because a 16-bit one would wrap at 0xFFFF and the loop would not end.
    for (int code = 0; code <= 0xFFFF; ++code) {
        if (!IsRegisteredTypeCode(code))
            continue;
        for (const uint16_t pinKind : {SIGNAL_ANALOG, SIGNAL_DIGITAL}) {
            const std::unique_ptr<PlacedOperator> probe = Place(code, pinKind);
            if (!probe)
                continue;
            const PropertyList shown = probe->op->BuildProperties();
            for (size_t row = 0; row < shown.size(); ++row) {
                const CObjPropCombo* combo = shown[row]->ToObjPropCombo();
                if (combo == nullptr || !combo->IsDropList())
                    continue;
                ++lists;
                const int entries = static_cast<int>(combo->GetChoices().size());
                // A list of three entries gives four rounds: -1 for nothing selected, then 0, 1
                // and 2.
                for (int selected = -1; selected < entries; ++selected) {
                    SCOPED_TRACE(probe->op->GetTypeName() + (pinKind == SIGNAL_DIGITAL ? " (digital)" : "") +
                                 ", \"" + combo->GetLabel() + "\" = " + std::to_string(selected));
                    const std::unique_ptr<PlacedOperator> placed = Place(code, pinKind);
                    PropertyList list = placed->op->BuildProperties();
                    // The row number comes from the probe, so it may index this list only if both
                    // have the same length.
                    ASSERT_EQ(list.size(), shown.size());
                    const std::vector<std::string> before = placed->op->GetPropertyListing();
                    list[row]->ToObjPropCombo()->SetSelected(selected);
                    ApplyPropertyDialog(*placed->op, list);
                    if (selected < 0) {
                        EXPECT_EQ(placed->op->GetPropertyListing(), before);
                    }
                    std::vector<uint8_t> bytes;
                    try {
                        bytes = placed->doc.SaveToCheckedBytes();
                    } catch (const CArchiveException& e) {
                        // Without bytes there is nothing to load; the failure is recorded and the
                        // next selection still runs.
                        ADD_FAILURE() << "the document cannot be saved: " << e.what();
                        continue;
                    }
                    CSchemaDoc again;
                    EXPECT_NO_THROW(again.LoadFromBytes(bytes));
                }
            }
        }
    }
    // Guards against a pass in which the loops found nothing to test. A list counts once per pin
    // kind, so one operator's list can count twice.
    EXPECT_GT(lists, 10u) << "the operators' drop lists were found";
}

} // namespace
