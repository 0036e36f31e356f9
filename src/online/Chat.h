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

    // Switches the chat on for a screen of that size with the font t (the
    // drawing of the log and of the entry line comes with the chat itself).
    void activate(int largeur, int hauteur, const char* t);
    // The chat is switched on.
    bool active() const { return m_active; }
    // True while the text box is open and reads the input itself.
    bool boxOpened() const { return m_boxOpened; }
    // Opens the text box for a line of player iduser, its text at x of the
    // window width; ignored until Return was released since the last opening.
    void openTextBox(int iduser, double x);
    // Return was released.
    void enterUp() { m_up = true; }
    // The author id given to the last openTextBox.
    int curUser() const { return m_curuser; }
    // Frees every message and the entry text.
    void closeChat();

    Gsounds* gsounds = nullptr;  // owned by the start-up

private:
    bool m_active = false;
    bool m_boxOpened = false;
    bool m_up = true;
    int m_curuser = -1;
};

#endif
