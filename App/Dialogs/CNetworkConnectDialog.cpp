/*
 * Lets the user pick or type a host and port. The caller adds the offered connections and sets
 * m_bAutoReconnect before ShowModal, then, after wxID_OK, reads the answer through GetConnection
 * and the same flag. Hosts and ports sit in parallel vectors, and the host box is filled in the
 * same order, so one index serves all of them.
 */
#include "App/Dialogs/CNetworkConnectDialog.h"

#include <cstdlib>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "App/Ids/Resource.h"

CNetworkConnectDialog::CNetworkConnectDialog(wxWindow* parent)
    : wxDialog(parent, IDD_NETWORK_CONNECT, "Select Connection..", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE)
{
    m_hostCombo = new wxComboBox(this, IDC_CONNECT_HOST, wxEmptyString, wxDefaultPosition, wxSize(220, -1));
    m_portEdit = new wxTextCtrl(this, IDC_CONNECT_PORT, wxEmptyString, wxDefaultPosition, wxSize(100, -1));
    m_autoReconnectCheck = new wxCheckBox(this, IDC_CONNECT_AUTO_RECONNECT, "Auto Reconnect");

    wxFlexGridSizer* fields = new wxFlexGridSizer(2, 8, 8);
    fields->Add(new wxStaticText(this, wxID_ANY, "IP Address or Name:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_hostCombo, 1, wxEXPAND);
    fields->Add(new wxStaticText(this, wxID_ANY, "Socket Port:"), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(m_portEdit, 0);
    fields->AddSpacer(0);
    fields->Add(m_autoReconnectCheck, 0);
    wxBoxSizer* all = new wxBoxSizer(wxVERTICAL);
    all->Add(fields, 1, wxEXPAND | wxALL, 12);
    all->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(all);

    Bind(wxEVT_BUTTON, &CNetworkConnectDialog::OnOK, this, wxID_OK);
    m_hostCombo->Bind(wxEVT_COMBOBOX, &CNetworkConnectDialog::OnCbnSelchangeHost, this);
}

// Entries keep their call order and are not checked for duplicates; the first one added is the one
// proposed.
void CNetworkConnectDialog::AddConnection(const std::string& host, tqInt32 port)
{
    m_hosts.push_back(host);
    m_ports.push_back(port);
}

// Returns the pair taken by the last OK. A cancelled dialog leaves the earlier pair, at first the
// defaults from the class.
void CNetworkConnectDialog::GetConnection(std::string& host, tqInt32& port) const
{
    host = m_host;
    port = m_port;
}

tqInt32 CNetworkConnectDialog::ParsePort(const std::string& text)
{
    // strtol gives the number before the first character that is not a digit, 0 without one; a
    // number too large for 32 bits is cut to the largest.
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // "25001abc" gives 25001 and "abc" gives 0. The low end is cut to -2147483647, one above the
    // smallest 32-bit value.
    return value > 0x7FFFFFFFL ? 0x7FFFFFFF : value < -0x7FFFFFFFL ? -0x7FFFFFFF : tqInt32(value);
}

int CNetworkConnectDialog::ShowModal()
{
    OnInitDialog();
    return wxDialog::ShowModal();
}

void CNetworkConnectDialog::OnInitDialog()
{
    m_autoReconnectCheck->SetValue(m_bAutoReconnect);
    // Without this, a second showing would list the connections twice.
    m_hostCombo->Clear();
    if (m_hosts.empty())
    {
        m_hostCombo->Append("localhost");
        m_portEdit->ChangeValue("25001");
    }
    else
    {
        for (const std::string& host : m_hosts)
        {
            m_hostCombo->Append(wxString::FromUTF8(host));
        }
        m_portEdit->ChangeValue(wxString::Format("%d", int(m_ports[0])));
        m_hostCombo->SetValue(wxString::FromUTF8(m_hosts[0]));
    }
    m_hostCombo->SetFocus();
}

// Ends the dialog itself, so the event is not skipped to wxDialog's own handler.
void CNetworkConnectDialog::OnOK(wxCommandEvent&)
{
    m_host = m_hostCombo->GetValue().utf8_string();
    m_port = ParsePort(m_portEdit->GetValue().utf8_string());
    m_bAutoReconnect = m_autoReconnectCheck->GetValue();
    EndModal(wxID_OK);
}

void CNetworkConnectDialog::OnCbnSelchangeHost(wxCommandEvent&)
{
    const int selected = m_hostCombo->GetSelection();
    // With no offered connections the box still holds "localhost" while m_ports is empty, so the
    // index is checked and the port text stays as it is.
    if (selected != wxNOT_FOUND && size_t(selected) < m_ports.size())
    {
        m_portEdit->ChangeValue(wxString::Format("%d", int(m_ports[size_t(selected)])));
    }
}
