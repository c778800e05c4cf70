/*
 * Tells the user that a network's IDs were issued again and how to initialize its stations. It is
 * a plain notice: it takes the network name, offers just OK, and changes nothing.
 */
#include "workspace/ui/NetworkInitializationDialog.h"

#include "platform/ui/WxText.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

CNetworkInitializationDialog::CNetworkInitializationDialog(wxWindow* parent, const std::string& networkName)
    : wxDialog(parent, wxID_ANY, "Network Requires Initialization")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* name = new wxBoxSizer(wxHORIZONTAL);
    name->Add(new wxStaticText(this, wxID_ANY, "Network Name:"), 0, wxRIGHT, 8);
    name->Add(new wxStaticText(this, 550, ToWxText(networkName)), 1);
    sizer->Add(name, 0, wxALL | wxEXPAND, 10);
    auto* reason =
        new wxStaticText(this, wxID_ANY,
                         "Quillstone had to re-issue station IDs and/or broadcast signal IDs for all the "
                         "schemas on this network.  As a result, you must re-export every schema on "
                         "this network.  ");
    // Must come before SetSizerAndFit, which sizes the dialog to its contents; unwrapped, this
    // long text would stretch the dialog to its full length.
    reason->Wrap(420);
    sizer->Add(reason, 0, wxLEFT | wxRIGHT | wxBOTTOM, 10);
    // One control per step keeps each instruction on its own line.
    for (const char* line :
         {"To initialize a station:  ",
          "a) Connect the station directly to your PC with a RS232 serial communications cable",
          "b) In Quillstone, open the schema to be downloaded to the station",
          "c) Select the 'Export Schema' item from the 'Controller' menu"})
        sizer->Add(new wxStaticText(this, wxID_ANY, line), 0, wxLEFT | wxRIGHT, 10);
    // No handler is bound for OK, so the stock wxDialog handling closes the dialog.
    sizer->Add(CreateStdDialogButtonSizer(wxOK), 0, wxALL | wxALIGN_CENTRE, 10);
    SetSizerAndFit(sizer);
    CentreOnParent();
}
