#pragma once

#include "schema/DisplayObject.h"
#include "schema/ObjectPropertySet.h"
#include "schema/OperatorDescriptor.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CExecBlock;
class INetworkOperator;
using ExecValueCell = std::atomic<float>;
class CSchemaDoc;

// Pins stand this far inside the near and far edges of the bounds; the bounds extend beyond the
// body on every side that carries pins; stubs are drawn this long.
inline constexpr int32_t kPinNearInset = 2;
inline constexpr int32_t kPinFarInset = 3;
inline constexpr int32_t kPinMargin = 10;
inline constexpr int32_t kPinStubLength = 8;

// Base of every operator: input and output pins laid out on the sides of a body whose size comes
// from the artwork table, the outline used for hit tests, rotation of the pins, the connection
// and algebraic-loop checks and the fields every operator stores.
class CDisplayOperation : public CDisplayObject
{
public:
    // An operator of a family table's row with the given number of inputs (the row's for a fixed
    // count). The row's type code, flags and listing lines are taken over.
    CDisplayOperation(const OperatorDescriptor& descriptor, uint32_t inputs);
    // An operator without a table row (test stand-ins): it overrides the slots the row would give.
    CDisplayOperation(uint32_t inputs, uint32_t outputs, uint16_t pinSignalType);
    ~CDisplayOperation() override;

    // The class's row of its family table; an empty row for an operator made without one.
    virtual const OperatorDescriptor& Descriptor() const;
    // The row's name (the digital kind's where the row names one).
    std::string GetTypeName() const override;
    uint16_t GetRequiredVersion() const override { return Descriptor().requiredVersion; }

    void Serialize(CArchive& ar) override;
    void Draw(DrawContext& dc, CPoint scrollOrigin, bool hotSpots, int number) override;
    int MoveBy(int32_t dx, int32_t dy) override;
    bool HitTest(CPoint point) const override;
    int GetInputCount() const override { return static_cast<int>(m_inputCount); }
    int GetOutputCount() const override { return static_cast<int>(m_outputCount); }
    std::span<const CPoint> GetOutlinePoints() const override { return m_outline; }
    int ReadPins(CArchive& ar, const ObjectIndexTable& table) override;
    int FixUpAfterLoad(uint32_t fileVersion) override;
    CDisplayOperation* ToDisplayOperation() override { return this; }

    using CDisplayObject::CopyFrom;
    // Base data, counts, editable flags, pin signal type, name, initial values, outline, body size,
    // document, flipped and rotation mode; never the execution block.
    virtual CDisplayOperation& CopyFrom(const CDisplayOperation& other);
    // Size of the operator's data in the controller: the row's rule.
    virtual int GetMemorySize() const;
    virtual int GetHelpContextId() const { return Descriptor().helpContextId; }
    // Places the row's outline and lays out the pins on the row's sides.
    virtual void PlaceAt(CPoint origin);
    // Builds the execution block (the row's, with the initial output values, unless the class
    // builds its own) and remembers it; the caller hands it to the compiled schema, which owns it.
    // Null for an operator that does not simulate.
    [[nodiscard]] virtual std::unique_ptr<CExecBlock> CreateSimObject();
    // The execution block is about to be freed with its compiled schema: forget it, and
    // anything that shows its data.
    virtual void ReleaseSimObject() { m_execBlock = nullptr; }
    // 0, or the string-table id of the connection fault (28931 error, 29186 warning), by the
    // row's connection rule.
    virtual int CheckConnections() const;
    // Connects the execution block's inputs to the value cells of the linked wires. Returns the
    // number of inputs connected; 0 while no execution block exists.
    virtual int LinkSimInputs();
    // The execution block's output cell behind the output pin linked to the wire, or null.
    virtual ExecValueCell* GetOutputValueCell(const CDisplaySignal& wire) const;
    virtual bool IsSignalSource() const { return false; }
    // Signal generators exist only on the PC: a schema holding one cannot be exported.
    virtual bool IsGenerator() const { return false; }
    virtual bool CanRotatePins() const { return true; }
    virtual void ReadBackSimValue() {}
    // The class's declared properties; the base declares "Object name" and the editable counts.
    virtual const IOperatorProperties& Properties() const;
    // The property list of the dialog.
    PropertyList BuildProperties() const;
    // Builds the list and opens the modeless property dialog for it.
    virtual void ShowProperties();
    // Invalid values are reported; the other applied values stay.
    PropertyApplyResult ApplyProperties(PropertyList& properties);
    // The printed listing, one line per property ("Object name: " and the name, ...).
    std::vector<std::string> GetPropertyListing() const;
    // Draws the listing one line after another, moving rect down by lineHeight per line.
    virtual void PrintProperties(DrawContext& dc, CRect& rect, int lineHeight) const;
    virtual void RotatePins();
    virtual void DrawExtras(DrawContext&, CPoint /*scrollOrigin*/) {}
    // which: 1 for the inputs, 0 for the outputs.
    virtual uint16_t GetNextPinSide(int which) const;
    virtual int LayOutInputPins(uint16_t side);
    virtual int LayOutOutputPins(uint16_t side);
    // Refused (false, nothing changed) when the count is not editable or an input is wired (28698).
    virtual bool SetInputCount(uint32_t count);
    virtual bool SetOutputCount(uint32_t count);
    // Width and height of the body picture for new placements (the artwork table by default).
    virtual CPoint GetBodySize() const;
    // Whether a mirrored picture exists, so that rotation toggles the flipped flag.
    virtual bool HasFlippedPicture() const;
    // Queries of the document's SET-menu and A/M-menu list rebuild.
    virtual bool IsSetMenuCandidate() const { return false; }
    virtual bool IsAMMenuCandidate() const { return false; }
    // The operator's network side when it publishes or uses a network signal; null otherwise.
    virtual INetworkOperator* GetNetworkOperator() { return nullptr; }
    const INetworkOperator* GetNetworkOperator() const
    {
        return const_cast<CDisplayOperation*>(this)->GetNetworkOperator();
    }
    // Files before version 100 stored delays in seconds; the delay converts them to scans.
    virtual void ConvertDelayFromSeconds(uint32_t /*loopTimeMs*/) {}
    // True for an operator whose output lags its input by a scan (the delay): feedback through it
    // is no algebraic loop, and processing orders no path through it.
    virtual bool BreaksAlgebraicLoop() const { return false; }

    // The property-dialog rules for a typed-in number of inputs (outside 2..6 reports 28697 and is
    // invalid; a refusal of SetInputCount also counts as invalid).
    PropertyApplyResult ApplyInputCountValue(double value);

    void DrawPins(DrawContext& dc, CPoint scrollOrigin, bool hotSpots, int number);
    void DrawBody(DrawContext& dc, CPoint scrollOrigin, int number);
    // The body picture of the class: the row's art, else the artwork table's; null for none.
    IDrawAccelerator::PaintPicture BodyArt() const;
    // The property dialog's picture, centred in box: the operator as the schema shows it (pins,
    // picture and its own texts) at the property picture's size, so the dialog shows the
    // operator the user clicked.
    void DrawPropertyPicture(DrawContext& dc, const CRect& box);
    // Short labels inside the body beside the visible pins, labels[i] for pin i (null or empty:
    // none); they follow the pins to whatever side a rotation put them on.
    void DrawPinLabels(DrawContext& dc, CPoint scrollOrigin, std::span<const char* const> labels) const;
    static void DrawPinStub(DrawContext& dc, const PinRecord& pin, CPoint scrollOrigin, bool hotSpots,
                            Rgb pen, const Rgb* fill);

    // After a result of 1: the document is marked modified and not processed, its views are
    // updated and the document pointer is cleared.
    void OnPropertiesApplied();
    // Closes an open property dialog (its window goes once the event in hand is handled).
    void ClosePropertyDialog();
    // Brings an open dialog forward; false when none is open.
    bool ReshowPropertyDialog();
    bool HasPropertyDialog() const { return m_propertyDialog != nullptr; }
    // The window layer's way to update a document's views after a property change.
    static void SetViewUpdateHook(std::function<void(CSchemaDoc&)> hook);

    void PlaceShape(CPoint origin, OutlineKind kind, uint16_t inputSide, uint16_t outputSide);
    void BuildOutline(CPoint origin, OutlineKind kind);
    void AssignPinSides(OutlineKind kind);
    bool AreVisibleOutputsConnected() const;
    // True when a path from this operator's outputs leads back to it without passing an operator
    // that breaks algebraic loops.
    // The caller clears the visited marks first.
    bool IsInAlgebraicLoop();

    // The body in use: the size taken from a loaded file's pins when it is larger than the
    // table's, else GetBodySize().
    CPoint BodySize() const;
    // The outline's rectangle (without the pin margins).
    CRect OutlineRect() const;
    std::optional<OutlineKind> GetOutlineKind() const;

    uint32_t GetPinCount() const { return m_pinCount; }
    uint16_t GetPinSignalType() const { return m_pinSignalType; }
    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    std::vector<float>& InitialValues() { return m_initialValues; }
    const std::vector<float>& InitialValues() const { return m_initialValues; }
    // Sets the operator's pin signal type and that of every pin.
    virtual void SetPinSignalType(uint16_t pinSignalType);
    bool IsFlipped() const { return m_flipped != 0; }
    void SetFlipped(bool flipped) { m_flipped = flipped ? 1 : 0; }
    // 1: rotation turns the pin sides clockwise; 0: it mirrors them.
    uint8_t GetRotationMode() const { return m_rotationMode; }
    void SetRotationMode(uint8_t mode) { m_rotationMode = mode; }
    bool GetPrintBitmapFlag() const { return m_printBitmap != 0; }
    void SetPrintBitmapFlag(bool on) { m_printBitmap = on ? 1 : 0; }
    bool AreInputsEditable() const { return m_inputsEditable != 0; }
    bool AreOutputsEditable() const { return m_outputsEditable != 0; }
    void SetInputsEditable(bool on) { m_inputsEditable = on ? 1 : 0; }
    void SetOutputsEditable(bool on) { m_outputsEditable = on ? 1 : 0; }
    int GetListingLineCount() const { return m_listingLines; }
    void SetListingLineCount(int lines) { m_listingLines = lines; }
    CExecBlock* GetExecBlock() const { return m_execBlock; }
    void SetExecBlock(CExecBlock* block) { m_execBlock = block; }
    CSchemaDoc* GetDocument() const { return m_document; }
    void SetDocument(CSchemaDoc* document) { m_document = document; }

protected:
    // Rebuilds the bounds from the outline, widened on every side that carries a pin.
    void RebuildBoundsFromPins();
    // Grows the body when loaded pins stand outside the body in use; true when it grew.
    bool FitBodyToPins();
    // Whether the base layout rule tells a loaded side's length from its pins. A class that lays
    // its pins out its own way says no, and only the pins' reach sizes its loaded body.
    virtual bool FitsBodyByBaseLayout() const { return true; }

    const OperatorDescriptor* m_descriptor = nullptr;
    CExecBlock* m_execBlock = nullptr;
    CSchemaDoc* m_document = nullptr;
    std::vector<CPoint> m_outline;
    uint32_t m_inputCount = 0;
    uint32_t m_outputCount = 0;
    uint32_t m_pinCount = 0;
    uint8_t m_inputsEditable = 0;
    uint8_t m_outputsEditable = 0;
    uint16_t m_pinSignalType = 0;
    std::string m_name;
    std::vector<float> m_initialValues;
    std::optional<CPoint> m_loadedBodySize;
    std::unique_ptr<IPropertyDialog> m_propertyDialog;
    uint8_t m_flipped = 0;
    uint8_t m_rotationMode = 1;
    uint8_t m_printBitmap = 0;
    int m_listingLines = 1;
};
