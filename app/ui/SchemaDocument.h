#pragma once

#include <memory>
#include <string>
#include <wx/docview.h>

class CSchemaDoc;

// The framework side of a schema document: new, open, save (with the backup and recovery-copy
// rules), close, and the document commands. The schema itself is the headless CSchemaDoc.
class CSchemaDocument : public wxDocument
{
public:
    CSchemaDocument();
    ~CSchemaDocument() override;

    CSchemaDoc& Model() { return *m_model; }
    const CSchemaDoc& Model() const { return *m_model; }
    bool IsHMI() const;

    bool OnNewDocument() override;
    bool OnCloseDocument() override;
    bool IsModified() const override;
    // Asks through the application's prompts, so that window tests can answer.
    bool OnSaveModified() override;
    void Modify(bool modified) override;

    // Auto-save: writes the recovery copy when the document has a path and is modified; the
    // document stays modified. True when a copy was written.
    bool SaveRecoveryCopy();

    // Delete (57632) and Remove Disconnected Signals (610).
    void DeleteSelection();
    void RemoveDisconnectedSignals();

protected:
    explicit CSchemaDocument(std::unique_ptr<CSchemaDoc> model);
    bool DoSaveDocument(const wxString& file) override;
    bool DoOpenDocument(const wxString& file) override;

private:
    void OnSelectAll(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnRemoveDisconnected(wxCommandEvent& event);
    void OnUpdateEditCommand(wxUpdateUIEvent& event);
    void RepairBadWiring();
    // Controller Options (645), Schema Properties (646), Password Lock (647) and printing.
    void BindSettingsCommands();
    void OnControllerOptions(wxCommandEvent& event);
    void OnSchemaProperties(wxCommandEvent& event);
    void OnPasswordLock(wxCommandEvent& event);
    void OnPrint(wxCommandEvent& event);
    void OnSendMail(wxCommandEvent& event);
    wxWindow* DialogParent() const;
    void OnBroadcastLatencyChanged();

    std::unique_ptr<CSchemaDoc> m_model;

    wxDECLARE_DYNAMIC_CLASS(CSchemaDocument);
};

// An HMI schema: the same file format; not auto-saved; its recovery copy (when asked for)
// leaves the document marked modified.
class CSchemaHMIDocument : public CSchemaDocument
{
public:
    CSchemaHMIDocument();

    wxDECLARE_DYNAMIC_CLASS(CSchemaHMIDocument);
};
