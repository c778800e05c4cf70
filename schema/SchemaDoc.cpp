/*
 * Owns the objects of a schema in an ordered list and keeps what depends on that list in step with
 * it: the current index, the hardware slot table, the operator menu lists and the flag for broken
 * links. Adding, replacing and deleting objects adjust these to differing degrees, so a caller
 * must know which of them a method covers. Links and menu entries are plain pointers, so deletion
 * clears them before the object is destroyed. The other methods walk the list to change selection,
 * repair wiring or gather totals.
 */
#include "schema/SchemaDoc.h"

#include "platform/Archive.h"
#include "schema/DisplayObject.h"
#include "schema/DisplayOperation.h"
#include "schema/DisplaySignal.h"
#include "schema/HardwareSelectionSlotUser.h"
#include "simulation/ExecSchema.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_set>

CSchemaDoc::CSchemaDoc() = default;

CSchemaDoc::~CSchemaDoc()
{
    // Done in the body, while all members still exist, so the menu lists are emptied before the
    // operators they point to go.
    DeleteAllObjects();
}

CDisplayObject* CSchemaDoc::GetObjectAt(size_t index) const
{
    return index < m_objects.size() ? m_objects[index].get() : nullptr;
}

// The document takes ownership and the returned pointer is only borrowed. Appending moves no
// index, so the current object stays valid; hardware slots and m_linksMayBeBroken are not updated
// here.
CDisplayObject* CSchemaDoc::AddObject(std::unique_ptr<CDisplayObject> object)
{
    m_objects.push_back(std::move(object));
    return m_objects.back().get();
}

CDisplayObject* CSchemaDoc::InsertObjectAt(size_t index, std::unique_ptr<CDisplayObject> object)
{
    // An index past the end appends.
    index = std::min(index, m_objects.size());
    const auto it =
        m_objects.insert(m_objects.begin() + static_cast<std::ptrdiff_t>(index), std::move(object));
    // Keeps the current index on the same object: with 3 current, an insertion at 3 or before
    // makes it 4.
    if (m_currentObject >= 0 && static_cast<size_t>(m_currentObject) >= index)
        ++m_currentObject;
    return it->get();
}

void CSchemaDoc::ReplaceObjects(std::vector<std::unique_ptr<CDisplayObject>> objects)
{
    DeleteAllObjects();
    m_objects = std::move(objects);
    // DeleteAllObjects releases no slots, so the table starts afresh and is filled from the new
    // objects.
    m_hardwareSlots = HardwareSlotTable();
    // Whether an object can hold a slot depends on its class alone: asking each class once spares
    // a cross-cast per object of a large schema.
    std::vector<std::pair<const std::type_info*, bool>> holders;
    for (const auto& o : m_objects) {
        const CDisplayObject& object = *o;
        // Applied to a polymorphic object, typeid gives its actual class, not CDisplayObject.
        const std::type_info* type = &typeid(object);
        auto known =
            std::find_if(holders.begin(), holders.end(), [&](const auto& h) { return h.first == type; });
        // insert returns the position of the new entry, so known stays valid even when the vector
        // reallocates.
        if (known == holders.end())
            known = holders.insert(holders.end(),
                                   {type, dynamic_cast<const IHardwareSlotUser*>(&object) != nullptr});
        // The class only says that a slot is possible; MarkHardwareSlot still asks the object
        // whether it holds one.
        if (known->second)
            MarkHardwareSlot(object, true);
        // Once one object has a link that is not returned, the flag stays true and the remaining
        // objects are not checked.
        m_linksMayBeBroken = m_linksMayBeBroken || !o->AreLinksMutual();
    }
    m_processed = false;
}

// Keeps the order of the given objects. Hardware slots are not marked here; the paste does that
// after dropping duplicates.
void CSchemaDoc::InsertObjectsAtFront(std::vector<std::unique_ptr<CDisplayObject>> objects)
{
    const size_t count = objects.size();
    // Must precede the insertion, which moves the objects out and leaves null pointers behind.
    for (const auto& o : objects)
        m_linksMayBeBroken = m_linksMayBeBroken || !o->AreLinksMutual();
    m_objects.insert(m_objects.begin(), std::make_move_iterator(objects.begin()),
                     std::make_move_iterator(objects.end()));
    // With 2 current, inserting three objects makes it 5, the same object as before.
    if (m_currentObject >= 0)
        m_currentObject += static_cast<int>(count);
}

void CSchemaDoc::SetExecSchema(std::unique_ptr<CExecSchema> schema)
{
    m_execSchema = std::move(schema);
}

bool CSchemaDoc::ContainsObject(const CDisplayObject* object) const
{
    return IndexOfObject(object) >= 0;
}

// Searches by address from the front; -1 when the object is not in the list.
int CSchemaDoc::IndexOfObject(const CDisplayObject* object) const
{
    for (size_t i = 0; i < m_objects.size(); ++i) {
        if (m_objects[i].get() == object)
            return static_cast<int>(i);
    }
    return -1;
}

void CSchemaDoc::DeleteObjectAt(size_t index)
{
    if (index >= m_objects.size())
        return;
    // Deleting the current object leaves none current; deleting one before it moves the index
    // down, so 5 becomes 4 when index 2 goes.
    if (m_currentObject >= 0 && static_cast<size_t>(m_currentObject) == index)
        m_currentObject = -1;
    else if (m_currentObject > 0 && static_cast<size_t>(m_currentObject) > index)
        --m_currentObject;
    CDisplayObject& object = *m_objects[index];
    // The slot is released while the object still exists, since it has to supply its own type and
    // channel codes.
    MarkHardwareSlot(object, false);
    m_processed = false;
    // A damaged file can link an object to itself; such a link has no partner to tell.
    std::vector<CDisplayObject*> partners;
    // The partners are noted before DisconnectAll, which clears the links they are found by. A
    // partner may be listed twice; clearing its pins again changes nothing.
    for (PinRecord& p : object.Pins()) {
        if (p.m_link == &object)
            p.m_link = nullptr;
        else if (p.m_link != nullptr)
            partners.push_back(p.m_link);
    }
    object.DisconnectAll();
    // DisconnectAll clears one partner pin per link; a partner may hold more (two pins at one
    // point), and a damaged file may hold links the object never answered. None may survive the
    // object.
    auto forget = [&object](CDisplayObject& other) {
        for (PinRecord& p : other.Pins()) {
            if (p.m_link == &object)
                p.m_link = nullptr;
        }
    };
    // While all links are known to be mutual, only the object's own partners can point to it,
    // which spares a walk over the whole document. Otherwise an object it has no link to may still
    // hold one, so every object is searched.
    if (m_linksMayBeBroken) {
        for (auto& o : m_objects)
            forget(*o);
    } else {
        for (CDisplayObject* partner : partners)
            forget(*partner);
    }
    // The menu lists hold plain pointers: a deleted operator must not stay in them, or a later
    // object at the same address would inherit its entry.
    if (const CDisplayOperation* op = object.AsDisplayOperation())
        m_options.RemoveOperator(op);
    // Destroys the object, so all uses of the reference come before this. Later objects move down
    // by one index.
    m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(index));
}

void CSchemaDoc::DeleteAllObjects()
{
    // Cleared first because the lists hold plain pointers to the operators about to be destroyed.
    m_options.ClearMenuLists();
    // Destroys the objects from last to first, each one leaving the list as it goes.
    while (!m_objects.empty())
        m_objects.pop_back();
    m_currentObject = -1;
    m_linksMayBeBroken = false;
}

void CSchemaDoc::SelectAll()
{
    for (auto& o : m_objects)
        o->Select();
    // The first object becomes current; in an empty document the index is left as it was.
    if (!m_objects.empty())
        m_currentObject = 0;
}

void CSchemaDoc::DeselectAll()
{
    for (auto& o : m_objects)
        o->Deselect();
    m_currentObject = -1;
}

void CSchemaDoc::ClearMoveMarks()
{
    for (auto& o : m_objects)
        o->ClearMoveMark();
    // Clearing the marks also leaves no object current, as DeselectAll does.
    m_currentObject = -1;
}

void CSchemaDoc::MarkSelectionToMove()
{
    for (auto& o : m_objects) {
        if (o->IsSelected())
            o->SelectToMove();
    }
}

bool CSchemaDoc::SetPassword(const std::string& password)
{
    // The limit counts bytes, not characters. A password that is too long leaves the old one in
    // place.
    if (password.size() > kMaxPasswordLength)
        return false;
    m_password = password;
    return true;
}

bool CSchemaDoc::UnlockWithPassword(const std::string& entered)
{
    // A wrong entry changes none of the three locks; a right one lifts them all together.
    if (entered != m_password)
        return false;
    m_locked = false;
    m_simulationLock = false;
    m_exportLock = false;
    return true;
}

void CSchemaDoc::MarkHardwareSlot(const CDisplayObject& object, bool used)
{
    // Only hardware operators hold a slot; they answer for their type and channel code.
    const auto* user = dynamic_cast<const IHardwareSlotUser*>(&object);
    if (user == nullptr || !user->HoldsHardwareSlot())
        return;
    MarkHardwareSlot(user->GetSlotTypeCode(), user->GetSlotChannelCode(), used);
}

void CSchemaDoc::MarkHardwareSlot(int typeCode, int16_t channelCode, bool used)
{
    m_hardwareSlots.MarkSlot(typeCode, channelCode, used);
}

int CSchemaDoc::GetMemorySize() const
{
    int total = 0;
    for (const auto& o : m_objects) {
        // Each operation counts its own size plus 5, so two of sizes 10 and 20 give 40. Other
        // objects add nothing.
        if (const CDisplayOperation* op = o->AsDisplayOperation())
            total += op->GetMemorySize() + 5;
    }
    return total;
}

bool CSchemaDoc::HasGenerators() const
{
    for (const auto& o : m_objects) {
        if (const CDisplayOperation* op = o->AsDisplayOperation(); op != nullptr && op->IsGenerator())
            return true;
    }
    return false;
}

// The highest version any single object asks for, or 0 for an empty document.
uint16_t CSchemaDoc::GetRequiredVersion() const
{
    uint16_t required = 0;
    for (const auto& o : m_objects)
        required = std::max(required, o->GetRequiredVersion());
    return required;
}

// Adds the objects with unreturned links to the present selection without clearing it, and changes
// no link. Objects already selected are counted too.
int CSchemaDoc::SelectBadWiring()
{
    int count = 0;
    for (auto& o : m_objects) {
        if (!o->AreLinksMutual()) {
            o->Select();
            ++count;
        }
    }
    return count;
}

void CSchemaDoc::DropBadWiring()
{
    // Signals wait for the second pass, so their links are judged after the other objects have
    // dropped theirs.
    for (auto& o : m_objects) {
        if (o->AsDisplaySignal() == nullptr)
            o->DropBrokenLinks();
    }
    for (auto& o : m_objects) {
        if (o->AsDisplaySignal() != nullptr)
            o->DropBrokenLinks();
    }
    // Worked out afresh from the links that remain. When all are mutual, DeleteObjectAt can use
    // its short path again.
    m_linksMayBeBroken = false;
    for (const auto& o : m_objects)
        m_linksMayBeBroken = m_linksMayBeBroken || !o->AreLinksMutual();
}

// Brings both menu lists up to date without reordering them: entries that no longer qualify are
// removed, the others keep their places, and new operators are appended in document order.
void CSchemaDoc::RebuildMenuLists()
{
    auto& setList = m_options.m_setMenuOperators;
    auto& amList = m_options.m_amMenuOperators;
    // Only entries already listed need the membership check; most schemas have few or none.
    std::unordered_set<const CDisplayObject*> inDocument;
    if (!setList.empty() || !amList.empty()) {
        inDocument.reserve(m_objects.size());
        for (const auto& o : m_objects)
            inDocument.insert(o.get());
    }

    auto keeps = [&](const CDisplayOperation* op, bool setList) {
        // Membership is tested by address before anything is called on op, because a listed
        // pointer may belong to an object that is gone.
        if (op == nullptr || inDocument.count(op) == 0)
            return false;
        if (op->CountConnectedPins() == 0)
            return false;
        // Here setList is the lambda's own flag, not the list of the same name; it chooses which
        // candidate test applies.
        return setList ? op->IsSetMenuCandidate() : op->IsAMMenuCandidate();
    };

    // Runs from the end so an erase shifts only entries already checked. The test comes before the
    // decrement, so an empty list never enters the loop and the unsigned index is not used after
    // wrapping.
    for (size_t i = setList.size(); i-- > 0;) {
        if (!keeps(setList[i], true))
            setList.erase(setList.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (size_t i = amList.size(); i-- > 0;) {
        if (!keeps(amList[i], false))
            amList.erase(amList.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // Built after the removals, so an operator just dropped from one list can still be added to
    // the other.
    std::unordered_set<const CDisplayOperation*> inSet(setList.begin(), setList.end());
    std::unordered_set<const CDisplayOperation*> inAM(amList.begin(), amList.end());
    for (const auto& o : m_objects) {
        CDisplayOperation* op = o->ToDisplayOperation();
        if (op == nullptr || inSet.count(op) != 0)
            continue;
        // The set list takes precedence: an operator that qualifies for both is newly added only
        // there. An unconnected set candidate is added to neither.
        if (op->IsSetMenuCandidate()) {
            if (op->CountConnectedPins() != 0) {
                setList.push_back(op);
                inSet.insert(op);
            }
        } else if (op->IsAMMenuCandidate() && inAM.count(op) == 0 && op->CountConnectedPins() != 0) {
            amList.push_back(op);
            inAM.insert(op);
        }
    }
}
