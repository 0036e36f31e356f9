#include "online/Chat.h"

#include "engine/DataPath.h"
#include "engine/Gsounds.h"
#include "engine/Texte.h"
#include "platform/Journal.h"

#include <GL/gl.h>

#include <iostream>

Chat::Chat() = default;

Chat::~Chat() { closeChat(); }

Texte* Chat::newText(const std::string& s)
{
    Texte* t = new Texte();
    t->ini(m_largeur, m_hauteur, &m_font);
    t->setTexte(s);
    return t;
}

void Chat::activate(int largeur, int hauteur, const char* font)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_largeur = largeur;
    m_hauteur = hauteur;
    // SDL gives a key its character when it reads the key from the window
    // system, not when the program takes it from the queue: the letters
    // typed right after the Return that opens the box are often read in
    // the same go as that Return, before the box is open. Translation
    // therefore stays on for as long as a box may be opened.
    SDL_EnableUNICODE(1);
    m_active = true;
    m_font.load(font, 16);
    delete barre;
    barre = newText("|");
    barre->setX(0.1f);
    barre->setY(0.25f);
    // Lines already logged keep their texts; they follow the new window size.
    for (message& m : m_messages)
        if (m.text != nullptr)
            m.text->ini(m_largeur, m_hauteur, &m_font);
    delete nextMessage.text;
    nextMessage.text = nullptr;
}

void Chat::closeChat()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    delete barre;
    barre = nullptr;
    for (message& m : m_messages) {
        delete m.text;
        m.text = nullptr;
    }
    m_messages.clear();
    msgToSend.clear();
    delete nextMessage.text;
    nextMessage.text = nullptr;
    m_writing = false;
    ons = false;
}

void Chat::openTextBox(int iduser, double x)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!up)
        return;
    barreA.reset();
    curuser = iduser;
    up = false;
    m_writing = true;
    nextMessage.msg.clear();
    curseur = 0;
    if (barre != nullptr) {
        barre->setX(static_cast<float>(x));
        barre->setY(0.25f);
    }
    if (nextMessage.text == nullptr) {
        nextMessage.text = newText("");
        nextMessage.text->setX(static_cast<float>(x));
        nextMessage.text->setY(0.35f);
    }
    SDL_EnableUNICODE(1);
}

void Chat::openNeedString(const std::string& m, double x)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    ons = true;
    m_writing = true;
    nextMessage.msg = m;
    curseur = static_cast<unsigned>(m.size());
    barreA.reset();
    if (barre != nullptr) {
        barre->setX(static_cast<float>(x));
        barre->setY(0.55f);
    }
    SDL_EnableUNICODE(1);
}

void Chat::closeTextBox()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    ons = false;
    m_writing = false;
    // Unicode translation stays on: the next line's first letters may be
    // read with the Return that opens its box (see activate).
    // A text that was not handed to the log is not needed any more.
    delete nextMessage.text;
    nextMessage.text = nullptr;
}

bool Chat::accepte(unsigned code) { return (code >= 32 && code <= 95) || (code >= 97 && code <= 122); }

void Chat::checkKeyboard()
{
    SDL_Event e;
    while (boxOpened() && SDL_PollEvent(&e))
        handleEvent(e);
}

void Chat::handleEvent(const SDL_Event& e)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (e.type == SDL_QUIT) {
        m_writing = false;
        return;
    }
    if (e.type == SDL_KEYUP) {
        if (e.key.keysym.sym == SDLK_RETURN) {
            // Only notes the release: a line ends at the next Return press,
            // however many passes its keys took. A person's opening Return
            // is often let go after the first letters, in the pass that read
            // them or in any later one, and may be the last key of a slow
            // pass. (Keys sent faster than X tells a release and a press of
            // one key apart, 2 ms, lose the closing Return's press: such a
            // line waits for the next Return press, as nothing in the events
            // tells it from a person's.)
            up = true;
        } else if (e.key.keysym.sym == SDLK_BACKSPACE) {
            if (!nextMessage.msg.empty() && curseur > 0 && curseur <= nextMessage.msg.size()) {
                nextMessage.msg.erase(curseur - 1, 1);
                --curseur;
            }
        }
        return;
    }
    if (e.type != SDL_KEYDOWN)
        return;
    const SDLKey k = e.key.keysym.sym;
    if (k == SDLK_RIGHT && curseur < nextMessage.msg.size())
        ++curseur;
    else if (k == SDLK_LEFT && curseur > 0)
        --curseur;
    if (k == SDLK_RETURN) {
        if (m_writing && up) {
            up = false;
            finirLigne();
        }
        return;
    }
    const unsigned code = e.key.keysym.unicode;
    if (m_writing && accepte(code)) {
        if (curseur > nextMessage.msg.size())
            curseur = static_cast<unsigned>(nextMessage.msg.size());
        nextMessage.msg.insert(nextMessage.msg.begin() + curseur, static_cast<char>(code));
        ++curseur;
    }
}

void Chat::finirLigne()
{
    if (!ons && !vide(nextMessage.msg)) {
        ++lastId;
        nextMessage.id = lastId;
        nextMessage.lien = m_lien;
        nextMessage.apparu.reset();
        nextMessage.user = curuser;
        if (nextMessage.text == nullptr)
            nextMessage.text = newText("");
        nextMessage.text->setTexte(nextMessage.msg);
        m_messages.push_back(nextMessage);
        enFile(nextMessage);
        nextMessage.text = nullptr;  // now the log's
        borner();
        soundMsg();
    }
    closeTextBox();
}

std::string Chat::montre(const std::string& m)
{
    std::string s = m;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}

void Chat::newMessage(const std::string& m, int iduser)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // This side's own notice keeps out of the ids the network's lines use:
    // a line of the host's with the id it would take is another line.
    const bool note = m_notesPropres && iduser == -2;
    message line;
    if (note) {
        line.id = --m_derniereNote;
    } else {
        ++lastId;
        line.id = lastId;
    }
    // A closing line feed (the winner's line has one) ends the line on the
    // screen and in the log; the line goes to the others as it was posted.
    line.text = newText(montre(m));
    line.lien = m_lien;
    line.user = iduser;
    line.apparu.reset();
    line.msg = m;
    m_messages.push_back(line);
    if (!note)
        enFile(line);
    borner();
    // Posted lines (the game's own: joins, kills, the winner) go to the log too.
    journal::ligne("chat: " + printable(montre(m)));
    soundMsg();
}

void Chat::setNotesPropres(bool propres)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_notesPropres = propres;
}

void Chat::nouveauLien()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    ++m_lien;
}

void Chat::recieveMessage(const char* t, int id, int iduser)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (possedeId(id, iduser))
        return;
    ++lastId;
    message line;
    line.id = id;
    line.lien = m_lien;
    line.user = iduser;
    line.text = newText(t != nullptr ? t : "");
    line.apparu.reset();
    m_messages.push_back(line);
    borner();
    soundMsg();
}

void Chat::enFile(const message& m)
{
    // The queue's copy never draws: its text stays the log's alone.
    message copie = m;
    copie.text = nullptr;
    msgToSend.push_back(copie);
    while (msgToSend.size() > kFileMax)
        msgToSend.pop_front();
    m_nouvelles = true;
}

void Chat::borner()
{
    // The oldest lines go, with their texts: the log keeps its newest kLogMax.
    while (m_messages.size() > kLogMax) {
        delete m_messages.front().text;
        m_messages.pop_front();
    }
}

bool Chat::possedeId(int id, int iduser)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (const message& m : m_messages)
        if (m.id == id && m.user == iduser && m.lien == m_lien)
            return true;
    return false;
}

bool Chat::vide(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

void Chat::soundMsg()
{
    if (std::this_thread::get_id() != m_owner) {
        m_soundPending = true;
        return;
    }
    lastson.couler();
    if (gsounds != nullptr && lastson.ecouler(kSoundGapMs)) {
        lastson.reset();
        gsounds->play(kSound);
    }
}

void Chat::couleur(int user, int& r, int& g, int& b)
{
    r = g = b = 255;
    if (user == -2) {
        r = 255;
        g = 127;
        b = 39;
        return;
    }
    switch (user % 5) {
    case 0: r = 150; g = 150; b = 255; break;
    case 1: r = 50; g = 150; b = 255; break;
    case 2: r = 150; g = 50; b = 255; break;
    case 3: r = 50; g = 50; b = 255; break;
    case 4: r = 150; g = 0; b = 255; break;
    default: break;
    }
}

std::string Chat::entryText(const std::string& s, unsigned cursor, bool mark)
{
    const std::size_t c = cursor < s.size() ? cursor : s.size();
    return s.substr(0, c) + (mark ? "|" : " ") + s.substr(c);
}

void Chat::draw()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_soundPending.exchange(false))
        soundMsg();
    if (!m_active)
        return;
    glDisable(GL_DEPTH_TEST);
    glColor3ub(255, 255, 255);
    int n = 0;
    for (auto it = m_messages.rbegin(); it != m_messages.rend(); ++it) {
        ++n;
        it->apparu.couler();
        // Lines are logged in order: past the first one shown long enough,
        // every older one has been too.
        if (it->apparu.ecouler(kShownMs))
            break;
        if (it->text == nullptr)
            continue;
        // In the lobby (side 1) the lines keep below its buttons: the newest
        // kLignesSalon, under the entry line, the newest lowest.
        if (m_side == 1 && n > kLignesSalon)
            break;
        if (m_side == 0)
            it->text->setX(0.1f);
        else if (m_side == 1)
            it->text->setX(0.25f);
        it->text->setY(static_cast<float>(m_side == 1 ? 0.05 + 0.05 * n : 0.3 + 0.05 * n));
        int r, g, b;
        couleur(it->user, r, g, b);
        it->text->draw(r, g, b);
    }
    if (m_writing && barre != nullptr) {
        barreA.couler();
        if (barreA.ecouler(1000)) {
            barreA.reset();
            barreA.couler();
        }
        barre->setTexte(entryText(nextMessage.msg, curseur, !barreA.ecouler(500)));
        barre->draw(255, 255, 255);
    }
    glEnable(GL_DEPTH_TEST);
}

std::string Chat::entry()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return nextMessage.msg;
}

std::list<message> Chat::messages()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_messages;
}

std::list<message> Chat::toSend()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return msgToSend;
}

bool Chat::popToSend(message& m)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (msgToSend.empty())
        return false;
    m = msgToSend.front();
    msgToSend.pop_front();
    return true;
}

std::list<message> Chat::toSendAs(int ownId)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    for (message& m : msgToSend)
        if (m.user == -1)
            m.user = ownId;
    return msgToSend;
}

void Chat::acknowledge(int id, int iduser)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    msgToSend.remove_if([id, iduser](const message& m) { return m.id == id && m.user == iduser; });
}

void Chat::clearToSend()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    msgToSend.clear();
}
