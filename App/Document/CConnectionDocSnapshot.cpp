// Snapshots: the server's raw bytes, offered for saving in the snapshot dialog. The callback runs
// inside packet processing, where no dialog may run (a socket message handled in its modal loop could
// close the connection whose reader is on the stack), so it copies the bytes and the dialog runs once
// packet processing has returned; the copy does not depend on the client's buffers after that.

#include <memory>
#include <vector>

#include "App/Document/CConnectionDoc.h"
#include "App/Document/tqSnapshotLayouts.h"
#include "App/Settings/tqAppProfile.h"
#include "Common/Base/System/Io/FileSystem/tqFileReplacement.h"
#include "Common/Base/System/Io/Writer/Stdio/tqStdioStreamWriter.h"

namespace
{
const char s_snapOptions[] = "SaveSnapOptions";
// The system's default name was a root-folder path; here it lies in the working folder.
const char s_defaultSnapshotName[] = "LUMOSnapshot.tqx";
} // namespace

void CConnectionDoc::OnSnapshotCallback(tqUint8 layout0, tqUint8 layout1, tqUint8 layout2, tqUint8 layout3,
                                        tqInt32 size, const void* data, void* user)
{
    CConnectionDoc* self = static_cast<CConnectionDoc*>(user);
    if (size < 0 || (size > 0 && data == nullptr))
    {
        return;
    }
    const tqUint8* bytes = static_cast<const tqUint8*>(data);
    auto copy = std::make_shared<std::vector<tqUint8>>(bytes, bytes + size);
    const tqUint8 layout[4] = {layout0, layout1, layout2, layout3};
    // Whether to skip is decided now: a seek sets the flag only while its replay runs.
    if (self->IsMoviePlaying() && self->m_bSkipSnapshotDialog)
    {
        return;
    }
    self->RunAfterPackets(
        [self, copy, l0 = layout[0], l1 = layout[1], l2 = layout[2], l3 = layout[3]]
        {
            const tqUint8 saved[4] = {l0, l1, l2, l3};
            self->SaveSnapshot(copy->data(), tqInt32(copy->size()), saved);
        });
}

std::string CConnectionDoc::LoadSnapshotFileName(tqAppProfile& profile)
{
    return profile.readText(s_snapOptions, "Filename", s_defaultSnapshotName, tqSettingsText::path);
}

void CConnectionDoc::SaveSnapshot(const void* data, tqInt32 count, const tqUint8 layout[4])
{
    if (IsMoviePlaying() && m_bSkipSnapshotDialog)
    {
        return;
    }
    std::string fileName = LoadSnapshotFileName(m_profile);
    tqBool dontShowAgain = m_bSkipSnapshotDialog;
    const tqBool ok = m_frame.RunSnapshotDialog(fileName, tqSnapshotLayouts::Text(layout), dontShowAgain);
    if (ok)
    {
        tqFileReplacement replacement(fileName.c_str());
        bool written = false;
        if (!replacement.getRefusal().isRefused())
        {
            tqStdioStreamWriter out(replacement.getTemporaryPath());
            written = out.isOk() && out.write(data, count) == count;
            out.flush();
            written = written && out.isOk();
        }
        if (!written || replacement.commit() != TQ_SUCCESS)
        {
            std::string text = "Could not save snapshot to given filename";
            if (replacement.getRefusal().isRefused())
            {
                text += std::string("\n") + replacement.getRefusal().getText();
            }
            m_frame.MessageBox(text, "Snapshot save error", CConnectionDocHost::ICON_ERROR);
        }
        m_profile.writeString(s_snapOptions, "Filename", fileName);
    }
    m_bSkipSnapshotDialog = dontShowAgain;
}
