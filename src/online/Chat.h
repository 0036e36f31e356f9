#ifndef ORVANE_ONLINE_CHAT_H
#define ORVANE_ONLINE_CHAT_H

class Gsounds;

// The message log and text-entry box shared by the screens and the network threads.
class Chat
{
public:
    Chat() = default;
    Chat(const Chat&) = delete;
    Chat& operator=(const Chat&) = delete;

    // True while the text box is open and reads the input itself.
    bool boxOpened() const { return m_boxOpened; }
    // Frees every message and the entry text.
    void closeChat();

    Gsounds* gsounds = nullptr;  // owned by the start-up

private:
    bool m_boxOpened = false;
};

#endif
