#pragma once
// The program's own property grid items: an unsigned 32-bit number in hexadecimal, a float, and a
// four-float vector with one editable child per component. Each keeps its value text equal to what
// its value shows (App/InspectModel/tqInspectItemValues.h has the rules): a typed text is parsed,
// and the item then shows the value it became.
//
// The vector's children are private to it: an edit of a component becomes a new text for the vector,
// so the grid reports the vector as changed, never the child.

#include <wx/propgrid/props.h>

#include "Common/Base/tqBaseTypes.h"

class CXTPropertyGridItemHex : public wxStringProperty
{
public:
    CXTPropertyGridItemHex(const wxString& caption, const wxString& name, tqUint32 value);

    void SetNumber(tqUint32 value);
    tqUint32 GetNumber() const { return m_number; }

    bool StringToValue(wxVariant& variant, const wxString& text, int flags = 0) const override;
    void OnSetValue() override;

private:
    tqUint32 m_number = 0;
};

class CXTPropertyGridItemFloat : public wxStringProperty
{
public:
    CXTPropertyGridItemFloat(const wxString& caption, const wxString& name, float value);

    void SetFloat(float value);
    float GetFloat() const { return m_float; }

    bool StringToValue(wxVariant& variant, const wxString& text, int flags = 0) const override;
    void OnSetValue() override;

private:
    float m_float = 0.0f;
};

class CXTPropertyGridItemVector : public wxStringProperty
{
public:
    CXTPropertyGridItemVector(const wxString& caption, const wxString& name, const float values[4]);

    void SetVector(const float values[4]);
    const float* GetVector() const { return m_components; }

    bool StringToValue(wxVariant& variant, const wxString& text, int flags = 0) const override;
    void OnSetValue() override;
    wxVariant ChildChanged(wxVariant& thisValue, int childIndex, wxVariant& childValue) const override;

private:
    void UpdateChildren();

    float m_components[4] = {0, 0, 0, 0};
};
