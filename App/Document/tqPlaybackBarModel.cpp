/*
 * Drives the frame edit through two strings, the shown text and the last accepted one. Gaining
 * focus parks the shown text and empties the edit, each change then replaces it or puts the parked
 * text back, and losing focus turns what stands there into a frame number. Changes that arrive
 * outside a BeginEditing and EndEditing pair are ignored.
 */
#include "App/Document/tqPlaybackBarModel.h"

tqInt32 tqPlaybackBarModel::SliderWidth(tqInt32 frameWidth)
{
    const tqInt32 width = frameWidth - BUTTONS_WIDTH;
    return width > 0 ? width : 0;
}

std::string tqPlaybackBarModel::CountText(tqInt32 frames)
{
    return " / " + std::to_string(frames);
}

tqInt32 tqPlaybackBarModel::LeadingNumber(const std::string& text)
{
    tqInt32 value = 0;
    for (size_t i = 0; i < text.size() && i < size_t(MAX_FRAME_DIGITS); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
        {
            break;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

tqBool tqPlaybackBarModel::AcceptsText(const std::string& text)
{
    if (text.size() > size_t(MAX_FRAME_DIGITS))
    {
        return false;
    }
    for (char c : text)
    {
        if (c < '0' || c > '9')
        {
            return false;
        }
    }
    return true;
}

tqBool tqPlaybackBarModel::BeginEditing(tqBool paused)
{
    m_bEditing = true;
    m_savedFrameText = m_frameText;
    m_frameText.clear();
    if (paused)
    {
        return false;
    }
    m_bEditable = true;
    return true;
}

void tqPlaybackBarModel::UpdateEditing(const std::string& text, tqInt32 lastFrame)
{
    if (!m_bEditing)
    {
        return;
    }
    // With lastFrame 120, "12" is accepted and saved; typing on to "125" then brings "12" back.
    if (!AcceptsText(text) || LeadingNumber(text) > lastFrame)
    {
        m_frameText = m_savedFrameText;
        return;
    }
    m_frameText = text;
    // An emptied edit is accepted but not saved, so EndEditing still has a number to restore.
    if (!text.empty())
    {
        m_savedFrameText = text;
    }
}

tqInt32 tqPlaybackBarModel::EndEditing()
{
    m_bEditing = false;
    if (m_frameText.empty())
    {
        m_frameText = m_savedFrameText;
    }
    m_savedFrameText = m_frameText;
    return LeadingNumber(m_frameText);
}

void tqPlaybackBarModel::ResetCounter()
{
    m_frameText = "0";
    m_countText = CountText(0);
}
