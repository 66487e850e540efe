/*
 * Turns typed text into a number, a float or four floats and writes it back in one fixed form, so
 * 255 typed into the hexadecimal item reads 0x000000ff. StringToValue only builds the normalised
 * text and leaves the item's fields alone; once the grid stores that text, OnSetValue parses it
 * into the field the getters return. The setters go the other way, from value to text. An edit of
 * a vector's child comes back through ChildChanged as a new text for the whole vector.
 */
#include "App/Inspect/CXTPropertyGridItems.h"

#include "App/InspectModel/tqInspectItemValues.h"

namespace
{
wxString wide(const std::string& text)
{
    return wxString::FromUTF8(text);
}
} // namespace

CXTPropertyGridItemHex::CXTPropertyGridItemHex(const wxString& caption, const wxString& name, tqUint32 value)
    : wxStringProperty(caption, name)
{
    SetNumber(value);
}

void CXTPropertyGridItemHex::SetNumber(tqUint32 value)
{
    m_number = value;
    SetValue(wide(tqInspectFormatHex(value)));
}

bool CXTPropertyGridItemHex::StringToValue(wxVariant& variant, const wxString& text, int) const
{
    variant = wide(tqInspectFormatHex(tqInspectParseHex(text.utf8_string())));
    return true;
}

void CXTPropertyGridItemHex::OnSetValue()
{
    m_number = tqInspectParseHex(GetValue().IsNull() ? std::string() : GetValue().GetString().utf8_string());
}

CXTPropertyGridItemFloat::CXTPropertyGridItemFloat(const wxString& caption, const wxString& name, float value)
    : wxStringProperty(caption, name)
{
    SetFloat(value);
}

void CXTPropertyGridItemFloat::SetFloat(float value)
{
    m_float = value;
    // SetValue runs OnSetValue, which reads m_float back from the text, so the item keeps six
    // decimals: 0.1234567 is held as 0.123457.
    SetValue(wide(tqInspectFormatFloat(value)));
}

bool CXTPropertyGridItemFloat::StringToValue(wxVariant& variant, const wxString& text, int) const
{
    variant = wide(tqInspectFormatFloat(tqInspectParseFloat(text.utf8_string())));
    return true;
}

void CXTPropertyGridItemFloat::OnSetValue()
{
    m_float = tqInspectParseFloat(GetValue().IsNull() ? std::string() : GetValue().GetString().utf8_string());
}

CXTPropertyGridItemVector::CXTPropertyGridItemVector(const wxString& caption, const wxString& name,
                                                     const float values[4])
    : wxStringProperty(caption, name)
{
    static const char* const components[] = {"X", "Y", "Z", "W"};
    for (int i = 0; i < 4; i++)
    {
        CXTPropertyGridItemFloat* component =
            new CXTPropertyGridItemFloat(components[i], components[i], values[i]);
        component->SetClientData(reinterpret_cast<void*>(intptr_t(i)));
        AddPrivateChild(component);
    }
    // The children must exist by now, because setting the text runs OnSetValue, which hands each
    // child its component.
    SetVector(values);
}

void CXTPropertyGridItemVector::SetVector(const float values[4])
{
    for (int i = 0; i < 4; i++)
    {
        m_components[i] = values[i];
    }
    SetValue(wide(tqInspectFormatVector(m_components)));
}

bool CXTPropertyGridItemVector::StringToValue(wxVariant& variant, const wxString& text, int) const
{
    float values[4];
    tqInspectParseVector(text.utf8_string(), values);
    variant = wide(tqInspectFormatVector(values));
    return true;
}

void CXTPropertyGridItemVector::OnSetValue()
{
    // A null value keeps the old components, and the children are set to them again.
    if (!GetValue().IsNull())
    {
        tqInspectParseVector(GetValue().GetString().utf8_string(), m_components);
    }
    UpdateChildren();
}

void CXTPropertyGridItemVector::UpdateChildren()
{
    for (unsigned i = 0; i < GetChildCount() && i < 4; i++)
    {
        if (CXTPropertyGridItemFloat* child = dynamic_cast<CXTPropertyGridItemFloat*>(Item(i)))
        {
            child->SetFloat(m_components[i]);
        }
    }
}

wxVariant CXTPropertyGridItemVector::ChildChanged(wxVariant& thisValue, int childIndex,
                                                  wxVariant& childValue) const
{
    // Works on a copy taken from the vector's text and leaves m_components to OnSetValue. With "1;
    // 2; 3; 4", child 1 and "5" the result is "1.000000; 5.000000; 3.000000; 4.000000".
    float values[4];
    tqInspectParseVector(thisValue.IsNull() ? std::string() : thisValue.GetString().utf8_string(), values);
    return wxVariant(
        wide(tqInspectVectorWithComponent(values, childIndex, childValue.GetString().utf8_string())));
}
