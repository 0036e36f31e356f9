#ifndef ORVANE_ONLINE_CHAT_H
#define ORVANE_ONLINE_CHAT_H

#include <SDL.h>

#include <atomic>
#include <list>
#include <mutex>
#include <thread>
#include <string>

#include "engine/FreeType.h"
#include "engine/GTemps.h"

class Gsounds;
class Texte;

// One line of the message log.
struct message
{
    std::string msg;          // as typed or posted; empty for a line received from the network
    GTemps apparu;            // since the line was logged; shown for 10 s
    int user = -1;            // author: player id, -1 before the id is known, -2 a system line
    Texte* text = nullptr;    // display text, owned by the log
    int id = 0;               // line id; (id, user) names a line across the network
    int lien = 0;             // the link it came by or went out on (see Chat::nouveauLien)
};

// The message log, the one-line text box (chat lines, and the text field of
// the string entry dialogs) and the queue of lines the network threads send.
// Shared by the screens and the network threads: every operation on the log,
// the queue, the line counter and the entry line takes the chat lock.
class Chat
{
public:
    static constexpr int kShownMs = 10000;
    static constexpr int kSoundGapMs = 500;
    static constexpr const char* kSound = "data/sounds/chat.wav";
    static constexpr std::size_t kLogMax = 64;   // lines the log keeps, newest last
    static constexpr std::size_t kFileMax = 32;  // lines waiting to be sent
    static constexpr int kLignesSalon = 3;       // lines the lobby shows, below its buttons

    Chat();
    ~Chat();
    Chat(const Chat&) = delete;
    Chat& operator=(const Chat&) = delete;

    // Window size and font; nothing is drawn before. Turns SDL's Unicode key
    // translation on for the rest of the run, so that the keys typed with the
    // Return that opens a box carry their characters.
    void activate(int largeur, int hauteur, const char* font);
    // Frees every text and empties the log.
    void closeChat();

    // Starts typing a chat line (only once Return was released since the last line).
    void openTextBox(int iduser, double x);
    // String-entry mode: the box edits m, the cursor after its last character.
    void openNeedString(const std::string& m, double x);
    // Closes the box; the typed text stays readable (entry()).
    void closeTextBox();
    // Takes the pending input events into the box, up to the one that closes
    // it: the rest of the queue is left to the screen's own handling.
    void checkKeyboard();
    // Handles one input event as checkKeyboard does.
    void handleEvent(const SDL_Event& e);

    // Logs and queues a line. A system line (author -2) of a side whose
    // system lines are its own notices (see setNotesPropres) is logged only.
    void newMessage(const std::string& m, int iduser);
    // A client's system lines are notices for itself: its host shows no
    // system line of a client. Set, they take line ids below zero, which no
    // line from the network carries (the host's system lines count from 0
    // with the same author), and they are not queued for sending.
    void setNotesPropres(bool propres);
    // A new link begins (hosting, or joining a host): the lines held stay
    // in the log, but their ids name lines of the earlier link, so a line of
    // the new one that bears the same (id, author) is another line.
    void nouveauLien();
    // Logs a received line unless it is there already.
    void recieveMessage(const char* t, int id, int iduser);
    bool possedeId(int id, int iduser);
    static bool vide(const std::string& s);
    // A line as it is shown and logged: without its closing line feeds.
    static std::string montre(const std::string& m);
    // The chat sound. Asked for on another thread than the one that built the
    // chat (a network thread), it is played by the next draw instead.
    void soundMsg();
    // A chat sound asked for by a network thread waits for the next draw.
    bool soundPending() const { return m_soundPending; }

    void draw();
    void setSide(int side) { m_side = side; }
    bool boxOpened() const { return m_writing; }
    // The player whose text box is open (the hero's online id), -1 for none.
    int curUser() const { return curuser; }
    bool active() const { return m_active; }
    void enterUp() { up = true; }

    // The entry line's text (what the string entry dialogs read back).
    std::string entry();
    unsigned cursor() const { return curseur; }
    bool stringMode() const { return ons; }
    // The colour of a line by its author.
    static void couleur(int user, int& r, int& g, int& b);
    // The entry line as drawn: the text with the cursor mark ("|" or " ") at the cursor.
    static std::string entryText(const std::string& s, unsigned cursor, bool mark);
    // Characters the box accepts.
    static bool accepte(unsigned code);

    // Copies, for tests and the network threads' reading.
    std::list<message> messages();
    std::list<message> toSend();
    // Takes the first line of the outgoing queue; false when it is empty.
    bool popToSend(message& m);
    // The outgoing queue for the send thread: lines typed before the player's
    // id was known take `ownId` as their author, in the queue too.
    std::list<message> toSendAs(int ownId);
    // An acknowledged line leaves the outgoing queue: every line with that
    // line id and author.
    void acknowledge(int id, int iduser);
    void clearToSend();
    // True once after lines were queued since the last call: the send thread
    // sends a new line at its next pass instead of waiting for its period.
    bool prendreNouvelles() { return m_nouvelles.exchange(false); }

    Gsounds* gsounds = nullptr;  // owned by the start-up; no sound while unset

private:
    Texte* newText(const std::string& s);
    void enFile(const message& m);
    void borner();
    // Logs and queues the typed line (if not blank), then closes the box.
    void finirLigne();

    std::recursive_mutex m_lock;  // the chat lock
    std::list<message> msgToSend;
    message nextMessage;
    GTemps lastson;
    int m_side = 0;
    bool up = true;
    std::list<message> m_messages;
    int lastId = -1;
    bool m_notesPropres = false;
    int m_derniereNote = 0;  // the last own notice's line id (below zero)
    int m_lien = 0;          // the current link (see nouveauLien)
    freetype::font_data m_font;
    int m_largeur = 640;
    int m_hauteur = 480;
    bool m_active = false;
    bool m_writing = false;
    Texte* barre = nullptr;
    unsigned curseur = 0;
    GTemps barreA;
    bool ons = false;
    int curuser = -1;
    std::thread::id m_owner = std::this_thread::get_id();
    std::atomic<bool> m_soundPending{false};
    std::atomic<bool> m_nouvelles{false};
};

#endif
