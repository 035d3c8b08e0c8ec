#pragma once

#include "platform/forms/Control.h"
#include "platform/forms/Font.h"
#include "platform/screen/Backend.h"

#include <memory>
#include <string>
#include <string_view>

namespace Forms {

// A push button drawn by the window system.
class TButton : public TControl, private Screen::ButtonClient {
public:
    explicit TButton(TComponent* AOwner);
    ~TButton() override;
    static std::string_view StaticClassName() { return "TButton"; }

    const std::string& Caption() const { return m_caption; }
    void SetCaption(std::string caption) { m_caption = std::move(caption); }
    TFont* Font() { return &m_font; }
    Forms::TNotifyEvent OnClick;
    // Raises OnClick, as a press of the button does.
    void Click();

    void CreatePeer(Screen::WindowPeer& window) override;
    void DestroyPeer() override { m_peer.reset(); }
    bool SetStoredProperty(const std::string& name, const PropertyValue& value,
                           const PublishedTable& methods) override;

private:
    // What escapes OnClick is reported here, as the window's message handling would.
    void button_pressed() override;

    std::string m_caption;
    TFont m_font;
    bool m_parent_font = true;
    int m_tab_order = 0;
    std::unique_ptr<Screen::ButtonPeer> m_peer;
};

}
