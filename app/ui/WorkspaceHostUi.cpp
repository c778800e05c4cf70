/*
 * Opens documents for the workspace through the document manager and gives nodes an adapter
 * through which they process a schema or stop its simulation. OpenNodeDocument works out of sight
 * by way of OpenWorkspaceDocument, which looks among the open documents first, then on disk, and
 * then asks the user. CloseHiddenDocument is the counterpart: it drops the adapter, and closes the
 * document only if it was opened out of sight and has not been shown since.
 */
#include "app/ui/WorkspaceHostUi.h"

#include "app/UserPrompts.h"
#include "app/ui/QuillstoneApp.h"
#include "app/ui/SchemaDocument.h"
#include "app/ui/SchemaView.h"
#include "platform/PathHelpers.h"
#include "platform/ui/WxText.h"
#include "schema/SchemaDoc.h"
#include "workspace/NodeItem.h"
#include "workspace/WorkspacePaths.h"

#include <wx/docview.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/frame.h>

// A schema document as the workspace nodes use it.
class CWorkspaceHostUi::Adapter : public INodeDocument
{
public:
    explicit Adapter(CSchemaDocument& document) : m_document(document) {}
    std::string GetPathName() const override { return PathFromWx(m_document.GetFilename()); }
    bool IsSimulating() const override
    {
        // The cast gives null both for a document without a view and for a view of another kind;
        // either counts as not simulating.
        auto* view = dynamic_cast<CSchemaView*>(m_document.GetFirstView());
        return view && view->IsSimulating();
    }
    void StopSimulation() override
    {
        if (auto* view = dynamic_cast<CSchemaView*>(m_document.GetFirstView()))
            view->StopSimulation();
    }
    void Process(IWorkspaceQueries* node, int& errors, int& warnings) override
    {
        m_document.Model().ProcessSchema(node);
        errors = m_document.Model().GetErrorCount();
        warnings = m_document.Model().GetWarningCount();
    }
    void RegisterBroadcastSignals(CNodeItem& node) override { m_document.Model().RegisterBroadcastSignals(node); }
    int32_t GetMemorySize() override { return m_document.Model().GetMemorySize(); }

private:
    CSchemaDocument& m_document;
};

CWorkspaceHostUi::CWorkspaceHostUi(wxDocManager& docManager, IUserPrompts& prompts)
    : m_docManager(docManager), m_prompts(prompts)
{
}

// Defaulted here, where Adapter is a complete type, because destroying the unique_ptr values of
// m_adapters needs its definition.
CWorkspaceHostUi::~CWorkspaceHostUi() = default;

void CWorkspaceHostUi::ShowNetworkInitialization(const std::string& networkName)
{
    m_prompts.ShowNetworkInitialization(networkName);
}

bool CWorkspaceHostUi::AskYesNo(const std::string& text)
{
    return m_prompts.AskYesNo(text);
}

INodeDocument* CWorkspaceHostUi::OpenNodeDocument(std::string& path, bool& wasOpen)
{
    auto* schema = dynamic_cast<CSchemaDocument*>(OpenWorkspaceDocument(path, true, wasOpen));
    if (!schema)
        return nullptr;
    // The key is path as the call above left it, so after a moved file was located the caller must
    // close with the new path. The host owns the adapter: the returned pointer ends with
    // CloseHiddenDocument for that path, or with the next open of it, which puts a new adapter in
    // its place.
    auto& adapter = m_adapters[path];
    adapter = std::make_unique<Adapter>(*schema);
    return adapter.get();
}

wxDocument* CWorkspaceHostUi::OpenWorkspaceDocument(std::string& path, bool hidden, bool& wasOpen)
{
    wasOpen = false;
    // Each round tries path once and ends in a document or in the file dialog; the chosen file
    // becomes path for the next round. Only a document or a cancelled dialog leaves the loop.
    for (;;) {
        wxDocument* document = nullptr;
        // A path that is not absolute here (a drive path from the field) names no file.
        if (!path.empty() && path[0] == '/') {
            document = m_docManager.FindDocumentByPath(PathToWx(path));
            wasOpen = document != nullptr;
            if (!document && wxFileName::FileExists(PathToWx(path)))
                document = CQuillstoneApp::Get().OpenDocumentFile(path);
            wxFrame* frame = document && document->GetFirstView()
                                 ? dynamic_cast<wxFrame*>(document->GetFirstView()->GetFrame())
                                 : nullptr;
            if (frame && hidden && !wasOpen) {
                frame->Hide(); // opened for the workspace only: its window stays out of sight
                // Recorded under the document's own file name rather than path, so that a later
                // lookup agrees even if path spells the same file differently.
                m_openedHidden.insert(PathFromWx(document->GetFilename()));
            }
            if (frame && !hidden) {
                m_openedHidden.erase(PathFromWx(document->GetFilename()));
                // A document the workspace had opened out of sight is shown now.
                frame->Show();
                document->Activate();
            }
        }
        if (document)
            return document;
        // The length test comes first because size() - 4 would wrap around for a shorter path. For
        // "pump.scm" the compare starts at 4, finds ".scm" and picks the schema filter.
        const bool schemaFile = path.size() >= 4 && path.compare(path.size() - 4, 4, ".scm") == 0;
        wxFileDialog dialog(wxTheApp->GetTopWindow(), "Please locate workspace file:",
                            PathToWx(GetDirectoryPart(path, workspacepaths::StyleOf(path))),
                            PathToWx(GetFileNamePart(path, workspacepaths::StyleOf(path))),
                            schemaFile ? "Schema Files (*.scm)|*.scm" : "HMI Files (*.hmi)|*.hmi",
                            wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK)
            return nullptr;
        path = PathFromWx(dialog.GetPath());
    }
}

void CWorkspaceHostUi::CloseHiddenDocument(const std::string& path)
{
    wxDocument* document = m_docManager.FindDocumentByPath(PathToWx(path));
    m_adapters.erase(path);
    // Erasing doubles as the test: 0 means the document was open beforehand or has been shown
    // since, and then it stays open.
    if (!document || m_openedHidden.erase(PathFromWx(document->GetFilename())) == 0)
        return;
    // Deleting the last view deletes the document too, so the pointer must not be used after this.
    if (document->Close())
        document->DeleteAllViews();
}
