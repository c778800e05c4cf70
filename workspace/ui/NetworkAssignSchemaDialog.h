#pragma once

#include <cstdint>
#include <vector>
#include <wx/dialog.h>

class CBroadcastNetwork;
class CNodeItem;
class CWorkspace;
class wxChoice;

// Dialog 230 "Assign Schema to Network(s)": the point-to-point (RS-232) and multi-drop (RS-485)
// network of a schema or HMI node, with its port on each. Choices are kept by position, so that
// networks of one name, or of names the code page leaves undefined, are told apart.
class CNetworkAssignSchemaDialog : public wxDialog
{
public:
    CNetworkAssignSchemaDialog(wxWindow* parent, const CWorkspace& workspace, const CNodeItem& node);

    bool Accept();
    CBroadcastNetwork* GetPointToPoint() const { return m_pointToPoint; }
    CBroadcastNetwork* GetMultiDrop() const { return m_multiDrop; }
    uint8_t GetPointToPointPort() const { return m_pointToPointPort; }
    uint8_t GetMultiDropPort() const { return m_multiDropPort; }
    wxChoice* PointToPointCtrl() const { return m_pointToPointCtrl; }
    wxChoice* MultiDropCtrl() const { return m_multiDropCtrl; }
    wxChoice* PointToPointPortCtrl() const { return m_pointToPointPortCtrl; }
    wxChoice* MultiDropPortCtrl() const { return m_multiDropPortCtrl; }

private:
    CBroadcastNetwork* Chosen(const wxChoice* choice, const std::vector<CBroadcastNetwork*>& networks) const;
    // The port of a combo: a stored byte that no entry names stays unless the user picked one.
    static uint8_t ChosenPort(const wxChoice* choice, int openingSelection, uint8_t openingPort);

    std::vector<CBroadcastNetwork*> m_pointToPointNetworks;
    std::vector<CBroadcastNetwork*> m_multiDropNetworks;
    CBroadcastNetwork* m_openingPointToPoint;
    CBroadcastNetwork* m_openingMultiDrop;
    wxChoice* m_pointToPointCtrl;
    wxChoice* m_multiDropCtrl;
    wxChoice* m_pointToPointPortCtrl;
    wxChoice* m_multiDropPortCtrl;
    CBroadcastNetwork* m_pointToPoint = nullptr;
    CBroadcastNetwork* m_multiDrop = nullptr;
    uint8_t m_pointToPointPort = 254;
    uint8_t m_multiDropPort = 254;
    uint8_t m_openingPorts[2];
    int m_openingPortSelections[2];
};
