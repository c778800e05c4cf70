#pragma once

// A processed schema operated through the simulated front panel's keypad and menu machine, as a
// simulation thread drives it, on a manual clock.
#include "operators/RegisterOperators.h"
#include "platform/ManualClockSource.h"
#include "schema/SchemaDoc.h"
#include "simulation/ControllerImage.h"
#include "simulation/ExecSchema.h"
#include "simulation/KeypadStateMachine.h"
#include "simulation/TextLineDriver.h"
#include "support/ProcessingFixtures.h"

#include <gtest/gtest.h>

class KeypadSimulationFixture : public ::testing::Test
{
protected:
    static constexpr int kAuto = 16;
    static constexpr int kManual = 23;

    void SetUp() override { RegisterAllOperators(); }

    // Processes the document and starts its compiled schema as a simulation start does.
    CExecSchema& Start(CSchemaDoc& doc)
    {
        EXPECT_TRUE(doc.ProcessSchema(nullptr));
        CExecSchema* image = doc.GetExecSchema();
        image->Start();
        CKeypadStateMachine::ResetMenuStates(*image);
        return *image;
    }
    CExecSchema& Start() { return Start(m_doc); }

    // Simulation turns with a key held for ms: each scans (one 100-ms loop on the manual clock),
    // moves the text lines and runs the keys.
    void Hold(CExecSchema& image, uint8_t key, uint32_t ms)
    {
        for (uint32_t t = 0; t < ms; t += 100) {
            image.Image().keyCode = key;
            image.Step();
            m_driver.UpdateTextLines(&image.Image());
            m_keys.RunFrontPanelKeys(image);
        }
    }

    // Opens the SET menu at its first entry and raises that entry by steps increments.
    void RaiseFirstSetMenuEntry(CExecSchema& image, int steps)
    {
        Hold(image, kKeyNone, 200);
        Hold(image, kKeySet, 1500);
        Hold(image, kKeyNone, 500);
        for (int i = 0; i < steps; ++i) {
            Hold(image, kKeyUp, 100);
            Hold(image, kKeyNone, 200);
        }
    }

    CManualClockSource m_clock{1000};
    CScopedClockSource m_scope{m_clock};
    CRecordingMessageSink m_sink;
    CSchemaDoc m_doc;
    CTextLineDriver m_driver;
    CKeypadStateMachine m_keys; // destroyed first: its texts sit in the document's image
};
