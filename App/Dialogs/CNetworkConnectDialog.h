#pragma once
// "Select Connection..": the server to connect to. The host box lists the offered connections (the
// document's recent servers, most recent first) and takes a typed host as well; choosing an entry
// shows its port; the port is the leading decimal number of the port text (0 when there is none).

#include <string>
#include <vector>

#include <wx/dialog.h>

#include "Common/Base/tqBaseTypes.h"

class wxCheckBox;
class wxComboBox;
class wxTextCtrl;

class CNetworkConnectDialog : public wxDialog
{
public:
    explicit CNetworkConnectDialog(wxWindow* parent);

    void AddConnection(const std::string& host, tqInt32 port);
    void GetConnection(std::string& host, tqInt32& port) const;

    // The leading decimal number of text (after blanks, with an optional sign); 0 when there is none.
    static tqInt32 ParsePort(const std::string& text);

    int ShowModal() override;

    tqBool m_bAutoReconnect = true;

private:
    void OnInitDialog();
    void OnOK(wxCommandEvent& event);
    void OnCbnSelchangeHost(wxCommandEvent& event);

    wxComboBox* m_hostCombo = nullptr;
    wxTextCtrl* m_portEdit = nullptr;
    wxCheckBox* m_autoReconnectCheck = nullptr;
    std::string m_host = "localhost";
    tqInt32 m_port = 25001;
    std::vector<tqInt32> m_ports;
    std::vector<std::string> m_hosts;
};
