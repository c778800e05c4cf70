#pragma once

#include "platform/Reporting.h"
#include "schema/SchemaDoc.h"
#include "support/TestOperators.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Records every message line; installed as the process's message sink for its lifetime.
class CRecordingMessageSink : public IMessageSink
{
public:
    CRecordingMessageSink();
    ~CRecordingMessageSink() override;
    CRecordingMessageSink(const CRecordingMessageSink&) = delete;
    CRecordingMessageSink& operator=(const CRecordingMessageSink&) = delete;

    void AddMessageText(const std::string& text) override { m_texts.push_back(text); }
    void AddMessageRecord(const CMessageRecord& record) override
    {
        m_records.push_back(record);
        m_texts.push_back(record.m_text);
    }
    void ClearMessageWindow() override;

    std::vector<int> Ids() const;

    std::vector<CMessageRecord> m_records;
    // Every line in order, records included (their text).
    std::vector<std::string> m_texts;
    int m_clears = 0;
};

// A test operator whose execution block is a CTestSourceBlock holding m_value (no inputs, one
// output), so that a processed schema can be fed without any real source operator.
class CTestSourceOperator : public CTestOperator
{
public:
    static constexpr int kTypeCode = 60002;
    explicit CTestSourceOperator(float value, uint16_t signalType = SIGNAL_ANALOG);
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    float m_value;
};

// A test operator whose execution block is a SET-menu constant (CTestConstantBlock, type 4183)
// starting at m_value; reading back takes the block's value into m_value.
class CTestConstantOperator : public CTestOperator
{
public:
    static constexpr int kTypeCode = 60003;
    explicit CTestConstantOperator(float value);
    std::unique_ptr<CExecBlock> CreateSimObject() override;
    void ReadBackSimValue() override;
    float m_value;
};

// Constructs an operator, places it at origin and adds it to the document.
template <class T, class... Args> T* AddPlacedOperator(CSchemaDoc& doc, CPoint origin, Args&&... args)
{
    auto op = std::make_unique<T>(std::forward<Args>(args)...);
    op->PlaceAt(origin);
    op->SetDocument(&doc);
    return static_cast<T*>(doc.AddObject(std::move(op)));
}

// Joins output `output` of from with input `input` of to by a new two-vertex wire added to the
// document, linked both ways as the editor links them.
CDisplaySignal* ConnectOperators(CSchemaDoc& doc, CDisplayOperation& from, uint32_t output,
                                 CDisplayOperation& to, uint32_t input);

// A ring of count operators that processes without a finding: one delay followed by count - 1
// absolute-value operators, the last feeding the delay. Objects are added in ring order.
void BuildDelayRingSchema(CSchemaDoc& doc, uint32_t count);
