#include "online/Protocole.h"

#include "engine/DataPath.h"
#include "online/Chat.h"
#include "online/Online.h"
#include "platform/Journal.h"
#include "world/Objet.h"

#include <algorithm>
#include <iostream>

namespace protocole {

namespace {

using datagram::entier;
using datagram::reel;

constexpr std::size_t kFileMax = 256;  // longest object, kill or relay queue kept

int idPropre(const Online& o) { return o.playerList.empty() ? -1 : o.playerList.front().id; }

bool contient(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

infosSocket neuf(int genre)
{
    infosSocket d;
    d.type = static_cast<std::int8_t>(genre);
    return d;
}

// Host: the id an address holds, listed or reserved; -1 when it holds none.
int idDeLAdresse(const Online& o, const Adresse& de)
{
    for (std::size_t i = 1; i < o.playerList.size(); ++i)
        if (o.playerList[i].adresse == de)
            return o.playerList[i].id;
    for (const reservation& r : o.reservations)
        if (r.adresse == de)
            return r.id;
    return -1;
}

// Host: a datagram may only speak for the id its address joined with (or for
// no id at all before the join).
bool idAutorise(const Online& o, const Adresse& de, int id)
{
    return id == idDeLAdresse(o, de);
}

// The field naming the sender, by kind; -1 for kinds that name none.
int champExpediteur(int genre)
{
    switch (genre) {
    case datagram::kEtatHeros:
    case datagram::kEtatObjet:
    case datagram::kCarte:
    case datagram::kLigneChat:
    case datagram::kAccuseChat: return 20;
    case datagram::kStats:
    case datagram::kSalon: return 0;
    case datagram::kTuer: return 1;
    default: return -1;
    }
}


void envoyerA(Sorties& out, const Adresse& vers, const infosSocket& d) { out.push_back({vers, d}); }

void posterSysteme(Online& o, const std::string& ligne)
{
    if (o.chatLie() != nullptr)
        o.chatLie()->newMessage(ligne, -2);
}

// Client: the host is gone or has let this side go. Every other player goes
// too, nothing more is sent, and the chat says why.
void laisserTousPartir(Online& o, unsigned now, const std::string& pourquoi)
{
    for (player& q : o.playerList)
        if (&q != &o.playerList.front())
            q.lien.laisserPartir(Lien::Raison::Lache, now);
    posterSysteme(o, pourquoi);
    if (o.chatLie() != nullptr)
        o.chatLie()->clearToSend();
    o.killList.clear();
    o.objToSend.clear();
}

// Host: tells a player it no longer has a place, in words its chat shows,
// then in a leave report that names it.
void aviserDepart(EtatReception& r, absent& a, const std::string& pourquoi, unsigned now, Sorties& out)
{
    if (a.avise && now - a.dernierAvis < kAvis)
        return;
    a.avise = true;
    a.dernierAvis = now;
    infosSocket l = neuf(datagram::kLigneChat);
    datagram::setTexte(l, pourquoi);
    l.variable[0] = reel(kLigneAvis + static_cast<int>((a.lien.depuis() / 1000) % 90000));
    l.variable[19] = -2.0f;
    l.variable[20] = reel(a.lien.id());
    envoyerA(out, a.adresse, l);
    infosSocket d = neuf(datagram::kStats);
    d.variable[0] = reel(a.lien.id());
    d.variable[3] = 1.0f;
    envoyerA(out, a.adresse, d);
    if (r.avis.ecrire(now))
        journal::Ligne() << "player " << a.lien.id() << " at " << a.adresse.texte() << " told it is out: " << pourquoi
                         << r.avis.suffixe();
}

// Host: a datagram from a player that went silent. Its hero state brings it
// back under its id: a record still marked as leaving is kept, one already
// removed is listed again (with no name, so that its name tells the others
// it joined). Too late, or with every place taken, it is told it is out.
// True when the datagram goes no further.
bool revenir(Online& o, EtatReception& r, const infosSocket& d, const Adresse& de, unsigned now, Sorties& out)
{
    const bool etatHeros = d.type == datagram::kEtatHeros;
    const int s = entier(d.variable[20]);
    for (std::size_t i = 1; i < o.playerList.size(); ++i) {
        player& p = o.playerList[i];
        if (p.adresse != de)
            continue;
        if (etatHeros && s >= 1 && s == p.lien.id() && p.lien.revenir(now)) {
            journal::Ligne() << "player " << s << " is back";
            p.id = s;
        }
        return false;
    }
    auto a = std::find_if(o.absents.begin(), o.absents.end(), [&de](const absent& x) { return x.adresse == de; });
    if (a == o.absents.end())
        return false;
    if (now - a->lien.depuis() >= kOubli) {
        o.absents.erase(a);
        return false;
    }
    const bool aTemps = now - a->lien.depuis() < kRetour;
    const bool complet = o.playerList.size() + o.reservations.size() >= kJoueursMax;
    if (aTemps && !complet) {
        if (!etatHeros || s != a->lien.id())
            return true;  // its hero state, a moment later, brings it back
        player p;
        p.id = s;
        p.idObj = -1;
        p.lien.ouvrir(s, now);
        p.adresse = de;
        o.playerList.push_back(p);
        journal::Ligne() << "player " << s << " is back";
        o.absents.erase(a);
        return false;
    }
    aviserDepart(r, *a,
                 complet ? "Dropped from the game: the game is full."
                         : "Dropped from the game: silent for too long.",
                 now, out);
    return true;
}

// Client: the host's beat, a keep-alive from its send side. A map reply,
// the other datagram of that kind a host sends, names the id it gives.
bool battement(const infosSocket& d)
{
    return d.type == datagram::kCarte && entier(d.variable[0]) == 0 && entier(d.variable[20]) == 0;
}

// Client: the host beat. It is there: its record is heard. Since its last
// answer, or its beat before when that came later, it was late: the other
// players' states of that while wait for it, unread, so that while is not
// their silence. (A player silent kSilenceMax by the real clock still goes.)
void entendreBattement(Online& o, unsigned now)
{
    EcouteHote& e = o.ecouteHote;
    bool connu = e.repondu;
    unsigned depuis = e.reponse;
    if (e.battu && (!connu || ecart(depuis, e.battement) > 0)) {
        connu = true;
        depuis = e.battement;
    }
    e.battu = true;
    e.battement = now;
    for (std::size_t i = 1; i < o.playerList.size(); ++i) {
        player& p = o.playerList[i];
        if (p.serv) {
            if (p.id == 0)
                p.lien.entendre(now);
        } else if (connu) {
            p.lien.pardonner(ecart(depuis, now), now);
        }
    }
}

std::string nomDe(const Online& o, int id)
{
    std::string nom;
    for (const player& p : o.playerList)
        if (p.id == id)
            nom = p.name;
    return nom;
}

// Host: type, goal, value, status and match clock into a lobby reply or an
// objective update.
void objectifDans(Online& o, infosSocket& s)
{
    s.variable[0] = reel(o.objectf.type);
    s.variable[1] = reel(o.objectf.but);
    s.variable[2] = reel(o.objectf.value);
    s.variable[3] = reel(o.objectf.status);
    // The clock goes in the lobby too, where the score table shows it.
    s.variable[4] = static_cast<float>(std::min<long long>(o.tempsMatch(), static_cast<long long>(datagram::kValeurMax)));
}

// Client: the host's status and match clock. In the lobby a match the
// client did not play is no concern of it: the host's "finished" reads as
// the lobby, so the client keeps polling and follows the next start. A
// match starts only from a lobby reply, which names its map with the
// status: an objective update names none, and a host that changed the map
// and started within one poll would have its client play the map before.
// A finished match stays finished until the client's own game goes back to
// the lobby. A running match's clock follows the host's.
void suivreStatut(Online& o, const infosSocket& d, bool nommeCarte)
{
    const int statut = entier(d.variable[3]);
    objectif& ob = o.objectf;
    if (ob.status == 2)
        return;
    if (ob.status == 0) {
        if (statut == 1 && nommeCarte) {
            ob.status = 1;
            o.setTempsMatch(static_cast<int>(d.variable[4]));
        } else if (statut == 0 && d.variable[4] > 0) {
            // Both lobbies show the host's clock (a host that sends none
            // leaves the client's own).
            o.setTempsMatch(static_cast<int>(d.variable[4]));
        }
        return;
    }
    ob.status = statut;
    if (statut != 1) {
        o.objToSend.clear();
        o.objRecus.clear();
    }
    if (statut == 2)
        ob.finishedSince.reset();
    if (statut != 0)
        o.setTempsMatch(static_cast<int>(d.variable[4]));
}

// ---- host: the relay pass after a hero state of the listed participant s ----
void relais(Online& o, EtatReception& r, int s, bool nom, const Adresse& de, unsigned now, Sorties& out)
{
    auto rec = std::find_if(r.toSend.begin(), r.toSend.end(), [s](const infoSent& i) { return i.id == s; });
    if (rec == r.toSend.end()) {
        r.toSend.push_back(infoSent{s, {0, s}, nom});
    } else {
        rec->sendA = {0, s};
        rec->nom = nom;
    }
    for (std::size_t i = 0; i < r.toSend.size();) {
        infoSent& e = r.toSend[i];
        if (contient(e.sendA, s)) {
            ++i;
            continue;
        }
        if (e.sendA.size() >= o.playerList.size()) {
            r.toSend.erase(r.toSend.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const player* p = nullptr;
        for (const player& q : o.playerList)
            if (q.id == e.id)
                p = &q;
        if (p != nullptr) {
            infosSocket d = neuf(datagram::kEtatHeros);
            if (o.objectf.status != 0 && p->aInstantane)
                copierHeros(d, p->instantane);
            d.variable[20] = reel(e.id);
            if (e.nom) {
                d.variable[19] = 1.0f;
                datagram::setNom(d, p->name);
            }
            envoyerA(out, de, d);
        }
        ++i;
    }
    if (o.objectf.status == 1) {
        for (std::size_t i = 0; i < o.objToSend.size();) {
            infoObjSent& e = o.objToSend[i];
            if (contient(e.sendA, s)) {
                ++i;
                continue;
            }
            envoyerA(out, de, e.infosObjToSend);
            e.sendA.push_back(s);
            if (o.nbHeros > 0 && e.sendA.size() >= static_cast<std::size_t>(o.nbHeros))
                o.objToSend.erase(o.objToSend.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
    }
    // Timers of players no longer listed go (ids are handed out again).
    if (r.lastcheckRenvoi.size() > o.playerList.size())
        for (auto it = r.lastcheckRenvoi.begin(); it != r.lastcheckRenvoi.end();)
            it = std::any_of(o.playerList.begin(), o.playerList.end(), [&it](const player& p) { return p.id == it->first; })
                     ? std::next(it)
                     : r.lastcheckRenvoi.erase(it);
    Minuterie& renvoi = r.lastcheckRenvoi[s];
    if (renvoi.passe(now, 200)) {
        renvoi.reset(now);
        for (const msg& m : o.msgList) {
            if (m.id != s)
                continue;
            infosSocket d = neuf(datagram::kLigneChat);
            datagram::setTexte(d, m.message);
            d.variable[0] = reel(m.idMSG);
            d.variable[19] = reel(m.idUser);
            d.variable[20] = reel(s);
            envoyerA(out, de, d);
            // A peer that never acknowledges gets its lines again and again:
            // the log tells it once a second with the count.
            if (r.renvoi.ecrire(now))
                journal::Ligne() << "renvoie d'un courrier " << printable(m.message) << r.renvoi.suffixe();
        }
    }
}

// Host: the lapses older than kAttenteLapse are forgotten (the list holds
// no more addresses than lapsed within that while).
void oublierLapsees(EtatReception& r, unsigned now)
{
    r.placesLapsees.erase(std::remove_if(r.placesLapsees.begin(), r.placesLapsees.end(),
                                         [now](const std::pair<std::uint32_t, unsigned>& x) {
                                             return now - x.second >= kAttenteLapse;
                                         }),
                          r.placesLapsees.end());
}

void recevoirRejoindre(Online& o, EtatReception& r, const infosSocket& d, const Adresse& de, unsigned now,
                       Sorties& out)
{
    int id = idDeLAdresse(o, de);
    if (id < 1) {
        // One address (whatever its ports) holds a few places at most, so
        // that nobody can fill the game and lock the others out.
        std::size_t places = 0;
        for (std::size_t i = 1; i < o.playerList.size(); ++i)
            places += o.playerList[i].adresse.ip == de.ip ? 1 : 0;
        for (const reservation& x : o.reservations)
            places += x.adresse.ip == de.ip ? 1 : 0;
        const bool complet = o.playerList.size() + o.reservations.size() >= kJoueursMax;
        if (complet || places >= kPlacesParAdresse) {
            if (r.refusJoin.ecrire(now))
                journal::Ligne() << "join from " << de.texte() << " refused: "
                                 << (complet ? "the game is full" : "that address holds enough places")
                                 << r.refusJoin.suffixe();
            // The joining player is told, in a system line its joining page shows.
            infosSocket l = neuf(datagram::kLigneChat);
            datagram::setTexte(l, complet ? "The game is full." : "Too many players from your address.");
            l.variable[0] = reel(kLigneAvis - 1);
            l.variable[19] = -2.0f;
            l.variable[20] = -1.0f;
            envoyerA(out, de, l);
            return;
        }
        // Joins from one address are paced: a new place for it at most once
        // a second (a player asks again every 300 ms until answered).
        r.placesRecentes.erase(std::remove_if(r.placesRecentes.begin(), r.placesRecentes.end(),
                                              [now](const std::pair<std::uint32_t, unsigned>& x) {
                                                  return now - x.second >= kPasJoin;
                                              }),
                               r.placesRecentes.end());
        const bool recente = std::any_of(r.placesRecentes.begin(), r.placesRecentes.end(),
                                         [&de](const std::pair<std::uint32_t, unsigned>& x) { return x.first == de.ip; });
        if (recente) {
            if (r.refusJoin.ecrire(now))
                journal::Ligne() << "join from " << de.texte() << " waits: that address joined a moment ago"
                                 << r.refusJoin.suffixe();
            return;
        }
        oublierLapsees(r, now);
        const bool lapsee = std::any_of(r.placesLapsees.begin(), r.placesLapsees.end(),
                                        [&de](const std::pair<std::uint32_t, unsigned>& x) { return x.first == de.ip; });
        if (lapsee) {
            if (r.refusJoin.ecrire(now))
                journal::Ligne() << "join from " << de.texte()
                                 << " waits: a place of that address lapsed without a hero state a moment ago"
                                 << r.refusJoin.suffixe();
            return;
        }
        for (id = 1;; ++id) {
            bool pris = std::any_of(o.playerList.begin(), o.playerList.end(), [id](const player& p) { return p.id == id; });
            pris = pris || std::any_of(o.reservations.begin(), o.reservations.end(),
                                       [id](const reservation& x) { return x.id == id; });
            pris = pris ||
                   std::any_of(o.absents.begin(), o.absents.end(), [id](const absent& x) { return x.lien.id() == id; });
            if (!pris)
                break;
        }
        o.reservations.push_back(reservation{de, id, now});
        r.placesRecentes.emplace_back(de.ip, now);
        journal::Ligne() << "Un joueur nommé/ipé \"" << printable(datagram::texte(d)) << "\" a rejoint la partie !";
        journal::Ligne() << "Nouveau orvane d'id " << id;
    }
    o.setPlayerFound(true);
    infosSocket rep = neuf(datagram::kCarte);
    datagram::setTexte(rep, o.carte);
    rep.variable[0] = reel(id);
    envoyerA(out, de, rep);
    if (r.reponseJoin.ecrire(now))
        journal::Ligne() << "envoi de la map+id " << printable(o.carte) << r.reponseJoin.suffixe();
}

void recevoirHeros(Online& o, EtatReception& r, const infosSocket& d, const Adresse& de, unsigned now, Sorties& out)
{
    const int s = entier(d.variable[20]);
    const bool hote = o.serv();
    // A player without an id yet, or a state of this side's own player, names nobody.
    if (hote ? s < 1 : (s < 0 || s == idPropre(o)))
        return;
    bool trouve = false;
    for (std::size_t i = 0; i < o.playerList.size(); ++i) {
        player& p = o.playerList[i];
        // Client: a player let go (not by its own report), whose record
        // still waits for its removal, is heard again: the same record comes
        // back (the game makes its hero copy again), so that a record is
        // leaving or back, never both at once.
        bool revient = false;
        if (!hote && i > 0 && !o.renvoye() && p.lien.partant() && p.lien.id() == s && (p.id == s || p.id == -3))
            revient = p.lien.revenir(now);
        if (p.id != s && !revient)
            continue;
        trouve = true;
        p.lien.entendre(now);
        if (revient) {
            p.id = s;
            if (s == 0) {
                o.retrouverHote();
                journal::Ligne() << "the host answers again.";
            } else {
                journal::Ligne() << "player " << s << " is back";
            }
        }
    }
    if (!trouve) {
        if (hote) {
            // Listed at once: the address joined with this id.
            auto res = std::find_if(o.reservations.begin(), o.reservations.end(),
                                    [&de](const reservation& x) { return x.adresse == de; });
            if (res == o.reservations.end())
                return;
            o.reservations.erase(res);
            // A new player under this id (one who left may have held it):
            // its lines are numbered after every line of the id shown so far.
            numerotation& n = o.numerosLignes[s];
            n.decalage = std::max(n.decalage, n.plusHaut + 1);
        } else {
            // No more players than a host lists: a host that names more is not followed.
            if (o.playerList.size() >= kJoueursMax || !r.lastcheckadd.passe(now, 2000))
                return;
            r.lastcheckadd.reset(now);
        }
        player p;
        p.id = s;
        p.serv = s == 0;  // a client's record of its host
        p.idObj = -1;
        p.lien.ouvrir(s, now);
        p.adresse = de;
        o.playerList.push_back(p);
        journal::Ligne() << "nouveau orvane d'id " << s;
        // A client that let its host go after a silence, and hears it again:
        // both are alive, and the game goes on.
        if (!hote && s == 0 && o.retrouverHote())
            journal::Ligne() << "the host answers again.";
        // A client waits for a state that is not its first; the host joined
        // this address itself and goes on with the name and the relay.
        if (!hote)
            return;
    }
    // The main thread applies it to the hero copy in its hero phase. An
    // attack or a cast that the state not yet applied carried is kept. A
    // state that carries no hero (its sender does not know it yet: every
    // hero field is zero) leaves the copy as it is, so that a copy is never
    // dropped to (0, 0, 0) with no life.
    const bool heros = porteHeros(d);
    for (player& p : o.playerList)
        if (p.id == s && heros) {
            const bool attaque = p.etatNeuf && p.etat.variable[9] != 0;
            const bool sort = p.etatNeuf && p.etat.variable[15] != 0;
            p.etat = d;
            if (attaque)
                p.etat.variable[9] = 1.0f;
            if (sort && p.etat.variable[15] == 0)
                p.etat.variable[15] = 1.0f;
            p.etatNeuf = true;
        }
    if (d.variable[19] != 0) {
        const std::string nom = printable(datagram::texte(d)).substr(0, datagram::kNom);
        for (player& p : o.playerList)
            if (p.id == s) {
                if (hote && p.name.empty() && !nom.empty())
                    posterSysteme(o, nom + " has joined the game!");
                p.name = nom;
            }
    }
    if (hote)
        relais(o, r, s, d.variable[19] != 0, de, now, out);
}

void recevoirChat(Online& o, EtatReception& r, const infosSocket& d, const Adresse& de, unsigned now, Sorties& out)
{
    int ligne = entier(d.variable[0]);
    const int auteur = entier(d.variable[19]);
    const int expediteur = entier(d.variable[20]);
    // A line may end with a line feed (the host's " won!" line does): it ends
    // the line, it is not shown as a stray character.
    std::string brut = datagram::texte(d);
    while (!brut.empty() && (brut.back() == '\n' || brut.back() == '\r'))
        brut.pop_back();
    const std::string texte = printable(brut);
    // A client speaks only for itself; anything else is acknowledged (so it is
    // not sent again) and dropped.
    const bool accepte = !o.serv() || (auteur == expediteur && auteur >= 1);
    // The host shows and passes on a client's line under the ids of its
    // author's present holder (see numerotation); the acknowledgement gives
    // the author its own id back.
    if (accepte && o.serv()) {
        numerotation& n = o.numerosLignes[auteur];
        const long long montre = static_cast<long long>(ligne) + n.decalage;
        if (montre <= static_cast<long long>(datagram::kValeurMax)) {
            ligne = static_cast<int>(montre);
            n.plusHaut = std::max(n.plusHaut, ligne);
        }
    }
    // Before the join is answered, the host's system line says why it is not.
    if (!o.serv() && !o.playerFound() && auteur == -2)
        o.refusHote = texte;
    // The log tells each line once as it first comes, a few a second from
    // one sender at most; the copies its sender repeats until acknowledged,
    // and the lines past that pace, are counted once a second.
    const bool connue = accepte && o.chatLie() != nullptr && o.chatLie()->possedeId(ligne, auteur);
    if (connue) {
        if (r.chatRepete.ecrire(now))
            journal::Ligne() << "Message reçu again  ! (" << auteur << ") " << texte << r.chatRepete.suffixe();
    } else {
        if (r.chatRecu.size() > kJoueursMax)
            r.chatRecu.clear();
        journal::Debit& debit = r.chatRecu[o.serv() ? expediteur : 0];
        if (debit.ecrire(now))
            journal::Ligne() << "Message reçu  ! (" << auteur << ") " << texte << debit.suffixe();
    }
    if (accepte) {
        if (o.chatLie() != nullptr)
            o.chatLie()->recieveMessage(texte.c_str(), ligne, auteur);
        if (o.serv()) {
            for (const player& p : o.playerList) {
                if (p.id == expediteur || p.id == 0 || p.id < 0)
                    continue;
                const bool deja = std::any_of(o.msgList.begin(), o.msgList.end(), [&](const msg& m) {
                    return m.idMSG == ligne && m.idUser == auteur && m.id == p.id;
                });
                if (!deja && o.msgList.size() < kFileMax)
                    o.msgList.push_back(msg{texte, p.id, auteur, ligne});
            }
        }
    }
    infosSocket a = neuf(datagram::kAccuseChat);
    a.variable[0] = d.variable[0];
    a.variable[19] = d.variable[19];
    a.variable[20] = reel(idPropre(o));
    envoyerA(out, de, a);
}

void recevoirAccuse(Online& o, const infosSocket& d)
{
    const int ligne = entier(d.variable[0]);
    const int auteur = entier(d.variable[19]);
    const int qui = entier(d.variable[20]);
    if (o.chatLie() != nullptr)
        o.chatLie()->acknowledge(ligne, auteur);
    o.msgList.erase(std::remove_if(o.msgList.begin(), o.msgList.end(),
                                   [&](const msg& m) { return m.idMSG == ligne && m.idUser == auteur && m.id == qui; }),
                    o.msgList.end());
}

void recevoirStatsHote(Online& o, const infosSocket& d, const Adresse& de, unsigned now, Sorties& out)
{
    const int c = entier(d.variable[0]);
    for (player& p : o.playerList)
        if (p.id == c && c != 0) {
            p.lien.entendre(now);
            p.kills = entier(d.variable[1]);
            p.death = entier(d.variable[2]);
        }
    for (std::size_t i = 0; i < o.killList.size();) {
        kill& k = o.killList[i];
        if (!contient(k.sendA, c)) {
            k.sendA.push_back(c);
            infosSocket t = neuf(datagram::kTuer);
            t.variable[0] = reel(k.idkiller);
            t.variable[1] = reel(k.iddead);
            t.variable[2] = reel(k.how);
            envoyerA(out, de, t);
        }
        if (k.sendA.size() >= o.playerList.size())
            o.killList.erase(o.killList.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    const std::vector<std::string> textes = textesStats(o, c);
    for (std::size_t i = 0; i < textes.size(); ++i) {
        infosSocket s = neuf(datagram::kStats);
        datagram::setTexte(s, textes[i]);
        if (textes.size() > 1) {
            s.variable[21] = reel(static_cast<int>(i));
            s.variable[22] = reel(static_cast<int>(textes.size()));
        }
        envoyerA(out, de, s);
    }
    infosSocket ob = neuf(datagram::kObjectif);
    datagram::setTexte(ob, o.objectf.nextMap);
    objectifDans(o, ob);
    envoyerA(out, de, ob);
}

// Client: one part of the stats reply. The players it lists get their counts;
// once every part of a reply has arrived, a listed player none of them named
// has left.
void recevoirStatsClient(Online& o, EtatReception& r, const infosSocket& d, unsigned now)
{
    const int partie = entier(d.variable[21]);
    const int parties = std::max(1, entier(d.variable[22]));
    if (partie >= parties)
        return;
    if (partie == 0) {
        r.statsVus.clear();
        r.statsPartsVues = 0;
    }
    if (partie != r.statsPartsVues)
        return;  // a part went missing: wait for the next whole reply
    ++r.statsPartsVues;
    const std::string t = datagram::texte(d);
    std::vector<long long> nombres;
    std::size_t i = 0;
    bool coupe = false;
    while (i < t.size()) {
        while (i < t.size() && t[i] == ' ')
            ++i;
        if (i >= t.size())
            break;
        std::size_t j = i;
        if (t[j] == '-')
            ++j;
        const std::size_t chiffres = j;
        while (j < t.size() && t[j] >= '0' && t[j] <= '9' && j - chiffres < 9)
            ++j;
        if (j == chiffres || (j < t.size() && t[j] != ' ') || j >= t.size()) {
            coupe = true;  // a number cut short or not followed by its blank
            break;
        }
        nombres.push_back(std::stoll(t.substr(i, j - i)));
        i = j;
    }
    (void)coupe;
    for (std::size_t k = 0; k + 2 < nombres.size(); k += 3) {
        const long long id = nombres[k];
        r.statsVus.push_back(static_cast<int>(id));
        for (std::size_t q = 1; q < o.playerList.size(); ++q)
            if (o.playerList[q].id == id) {
                o.playerList[q].kills = static_cast<int>(nombres[k + 1]);
                o.playerList[q].death = static_cast<int>(nombres[k + 2]);
            }
    }
    if (r.statsPartsVues < parties)
        return;
    for (std::size_t q = 1; q < o.playerList.size(); ++q) {
        player& p = o.playerList[q];
        if (p.lien.actif() && !contient(r.statsVus, p.id)) {
            journal::Ligne() << printable(p.name) << " s'est déconnecté.";
            p.lien.laisserPartir(Lien::Raison::Lache, now);
        }
    }
}

void recevoirTuer(Online& o, const infosSocket& d)
{
    const int tueur = entier(d.variable[0]);
    const int victime = entier(d.variable[1]);
    const int cause = entier(d.variable[2]);
    journal::Ligne() << "kill " << tueur << " reçu";
    for (player& p : o.playerList)
        if (p.id == tueur)
            p.kills += tueur == victime ? -1 : 1;
    if (!o.serv())
        return;
    if (o.killList.size() < kFileMax) {
        kill k;
        k.idkiller = tueur;
        k.iddead = victime;
        k.how = cause;
        k.sendA = {0};
        o.killList.push_back(k);
    }
    std::string nomTueur = nomDe(o, tueur);
    if (nomTueur.empty() && o.objectf.type == 3)
        nomTueur = "Boss Zombie";
    posterSysteme(o, Online::killMsg(nomTueur, nomDe(o, victime), cause));
}

}  // namespace

void recevoir(Online& o, EtatReception& r, const infosSocket& d, const Adresse& de, unsigned now, Sorties& out)
{
    o.compterDatagrammeSousVerrou();
    const bool hote = o.serv();
    if (!hote && de != o.hote)
        return;
    if (!hote && !battement(d)) {
        o.ecouteHote.repondu = true;
        o.ecouteHote.reponse = now;
    }
    if (hote) {
        if (d.type != datagram::kRejoindre && revenir(o, r, d, de, now, out))
            return;
        // An address that holds no place gets nothing but the answer to a join.
        if (d.type != datagram::kRejoindre && idDeLAdresse(o, de) < 1) {
            if (r.etrangers.ecrire(now))
                journal::Ligne() << "datagram of kind " << static_cast<int>(d.type) << " from " << de.texte()
                                 << ", which holds no place: dropped" << r.etrangers.suffixe();
            return;
        }
        const int champ = champExpediteur(d.type);
        if (champ >= 0) {
            const int id = entier(d.variable[champ]);
            if (!idAutorise(o, de, id)) {
                if (r.usurpations.ecrire(now))
                    journal::Ligne() << "datagram of kind " << static_cast<int>(d.type) << " from " << de.texte()
                                     << " speaks for player " << id << ": dropped" << r.usurpations.suffixe();
                return;
            }
        }
        // The host's own relay record.
        auto rec = std::find_if(r.toSend.begin(), r.toSend.end(), [](const infoSent& i) { return i.id == 0; });
        if (rec == r.toSend.end()) {
            r.toSend.push_back(infoSent{0, {0}, false});
            rec = r.toSend.end() - 1;
        }
        if (r.lastPosServ.passe(now, 50)) {
            r.lastPosServ.reset(now);
            rec->sendA = {0};
        }
        if (r.lastSendName.passe(now, 1000)) {
            r.lastSendName.reset(now);
            rec->nom = true;
        }
        // Ids handed to joins that never came. Their address waits a while
        // before it gets a place again: joins re-sent without a hero state
        // would otherwise take every place back the moment it lapses.
        for (const reservation& x : o.reservations) {
            if (now - x.depuis < kReservation)
                continue;
            oublierLapsees(r, now);
            auto l = std::find_if(r.placesLapsees.begin(), r.placesLapsees.end(),
                                  [&x](const std::pair<std::uint32_t, unsigned>& y) { return y.first == x.adresse.ip; });
            if (l == r.placesLapsees.end())
                r.placesLapsees.emplace_back(x.adresse.ip, now);
            else
                l->second = now;
        }
        o.reservations.erase(std::remove_if(o.reservations.begin(), o.reservations.end(),
                                            [now](const reservation& x) { return now - x.depuis >= kReservation; }),
                             o.reservations.end());
    }
    switch (d.type) {
    case datagram::kRejoindre:
        if (hote)
            recevoirRejoindre(o, r, d, de, now, out);
        break;
    case datagram::kEtatHeros: recevoirHeros(o, r, d, de, now, out); break;
    case datagram::kEtatObjet:
        // Only for the match this side plays: a state that arrives before
        // it starts or after its end would land on another map's objects.
        if (o.objectf.status == 1 && o.objRecus.size() < kFileMax)
            o.objRecus.push_back(d);
        break;
    case datagram::kCarte: {
        if (!hote && battement(d)) {
            entendreBattement(o, now);
            break;
        }
        if (!hote && !o.playerFound() && idPropre(o) == -1) {
            const std::string carte = datagram::texte(d);
            const int id = entier(d.variable[0]);
            if (!datagram::cheminCarteValide(carte) || id < 1) {
                journal::Ligne() << "map reply refused: map \"" << printable(carte) << "\", id " << id;
                break;
            }
            o.carte = carte;
            o.playerList.front().id = id;
            o.setPlayerFound(true);
            o.refusHote.clear();
            journal::Ligne() << "Map reçu  ! " << carte;
            journal::Ligne() << "id " << id << " reçue et attribuée";
        }
        const int id = entier(d.variable[20]);
        for (player& p : o.playerList)
            if (p.id == id && &p != &o.playerList.front())
                p.lien.entendre(now);
        break;
    }
    case datagram::kLigneChat: recevoirChat(o, r, d, de, now, out); break;
    case datagram::kAccuseChat: recevoirAccuse(o, d); break;
    case datagram::kStats: {
        const int forme = entier(d.variable[3]);
        if (forme == 1) {
            const int id = entier(d.variable[0]);
            // The host names this side: it has let it go.
            if (!hote && id >= 1 && id == idPropre(o)) {
                if (!o.renvoye()) {
                    o.etreRenvoye();
                    journal::Ligne() << "dropped by the host.";
                    laisserTousPartir(o, now, "You are out of the game.");
                }
                break;
            }
            for (player& p : o.playerList)
                if (p.id == id && &p != &o.playerList.front() && p.lien.laisserPartir(Lien::Raison::Rapport, now))
                    journal::Ligne() << "Le joueur  " << id << " s'est déconnecté(user).";
        } else if (forme == 0) {
            if (hote)
                recevoirStatsHote(o, d, de, now, out);
            else
                recevoirStatsClient(o, r, d, now);
        }
        break;
    }
    case datagram::kTuer: recevoirTuer(o, d); break;
    case datagram::kSalon:
        if (hote) {
            infosSocket s = neuf(datagram::kSalon);
            objectifDans(o, s);
            datagram::setTexte(s, o.carte);
            envoyerA(out, de, s);
            const int id = entier(d.variable[0]);
            for (player& p : o.playerList)
                if (p.id == id && id != 0)
                    p.lien.entendre(now);
        } else {
            const std::string carte = datagram::texte(d);
            if (datagram::cheminCarteValide(carte)) {
                o.carte = carte;
                o.carteHoteRefusee = false;
                o.carteRefusee.clear();
            } else {
                // Not a map this side would load: the menu takes it for a
                // map this side lacks, never for the one named before.
                o.carteHoteRefusee = true;
                o.carteRefusee = carte;
                if (r.carteRefusee.ecrire(now))
                    journal::Ligne() << "lobby reply: map \"" << printable(carte) << "\" refused" << r.carteRefusee.suffixe();
            }
            o.objectf.type = entier(d.variable[0]);
            o.objectf.but = entier(d.variable[1]);
            o.objectf.value = entier(d.variable[2]);
            suivreStatut(o, d, true);
        }
        break;
    case datagram::kObjectif:
        if (!hote) {
            const std::string suivante = datagram::texte(d);
            o.objectf.nextMap = suivante.empty() || datagram::cheminCarteValide(suivante) ? suivante : std::string();
            o.objectf.type = entier(d.variable[0]);
            o.objectf.but = entier(d.variable[1]);
            o.objectf.value = entier(d.variable[2]);
            suivreStatut(o, d, false);
        }
        break;
    default: break;
    }
}

namespace {

void envoiDuTour(Online& o, EtatEnvoi& e, unsigned now, bool hote, int moi, const Adresse& vers, Sorties& out)
{
    if (e.nextSendStatus.passe(now, 500) && o.objectf.status == 0 && !hote) {
        e.nextSendStatus.reset(now);
        infosSocket d = neuf(datagram::kSalon);
        d.variable[0] = reel(moi);
        envoyerA(out, vers, d);
    }
    if (e.nextSend.passe(now, 50)) {
        e.nextSend.reset(now);
        if (moi != 0) {
            infosSocket d = neuf(datagram::kEtatHeros);
            // The hero goes on being described once the match is over, so
            // that the others keep seeing him where he stopped.
            if (o.objectf.status != 0 && o.nbHeros > 0 && !o.playerList.empty() && o.playerList.front().aInstantane)
                copierHeros(d, o.playerList.front().instantane);
            if (o.objectf.status == 1 && o.nbHeros > 0) {
                for (const infoObjSent& x : o.objToSend)
                    envoyerA(out, vers, x.infosObjToSend);
                o.objToSend.clear();
            }
            d.variable[20] = reel(moi);
            if (e.nextSendNom.passe(now, 1000)) {
                d.variable[19] = 1.0f;
                datagram::setNom(d, o.playerList.empty() ? std::string() : o.playerList.front().name);
                e.nextSendNom.reset(now);
            }
            envoyerA(out, vers, d);
        }
    }
    if (e.nextSendMap.passe(now, 1000) && (hote || (o.objectf.status == 1 && moi != 0))) {
        e.nextSendMap.reset(now);
        infosSocket d = neuf(datagram::kCarte);
        datagram::setTexte(d, o.carte);
        d.variable[20] = reel(moi);
        if (!hote) {
            envoyerA(out, vers, d);
        } else {
            // The host's beat: everything else it sends answers a client's
            // datagram from the receive side, which may be late, starved of
            // the processor, while this side runs. A client takes the beat
            // for its host being there ([0] stays 0: a map reply names an id).
            for (std::size_t i = 1; i < o.playerList.size(); ++i)
                if (o.playerList[i].id >= 1 && o.playerList[i].lien.actif())
                    envoyerA(out, o.playerList[i].adresse, d);
        }
    }
    Chat* chat = o.chatLie();
    // A line just typed goes at this pass; lines not yet acknowledged go
    // again every 400 ms.
    const bool nouvelles = chat != nullptr && chat->prendreNouvelles();
    if (chat != nullptr && (nouvelles || e.nextSendMSG.passe(now, 400))) {
        e.nextSendMSG.reset(now);
        const std::string nom = o.playerList.empty() ? std::string() : o.playerList.front().name;
        if (hote && o.playerList.size() <= 1) {
            chat->clearToSend();
        } else {
            const std::list<message> file = chat->toSendAs(moi);
            // Lines acknowledged (gone from the queue) are forgotten here too.
            e.lignesEnvoyees.erase(
                std::remove_if(e.lignesEnvoyees.begin(), e.lignesEnvoyees.end(),
                               [&file](const std::pair<int, int>& l) {
                                   return std::none_of(file.begin(), file.end(), [&l](const message& m) {
                                       return m.id == l.first && m.user == l.second;
                                   });
                               }),
                e.lignesEnvoyees.end());
            for (const message& m : file) {
                const std::string texte = (m.user == -2 ? m.msg : nom + ": " + m.msg).substr(0, datagram::kTexte);
                if (!hote) {
                    // The log tells each line as it first goes (a few a
                    // second at most); a line the host does not acknowledge
                    // goes again every 400 ms, and that is told once a second
                    // with the count.
                    const bool deja = std::find(e.lignesEnvoyees.begin(), e.lignesEnvoyees.end(),
                                                std::make_pair(m.id, m.user)) != e.lignesEnvoyees.end();
                    if (!deja) {
                        e.lignesEnvoyees.emplace_back(m.id, m.user);
                        if (e.envoiNeuf.ecrire(now))
                            journal::Ligne() << "msg to send : " << m.user << ", envoi msg " << printable(texte)
                                             << e.envoiNeuf.suffixe();
                    } else if (e.envoiLigne.ecrire(now)) {
                        journal::Ligne() << "msg to send : " << m.user << ", envoi msg " << printable(texte)
                                         << " again" << e.envoiLigne.suffixe();
                    }
                    infosSocket d = neuf(datagram::kLigneChat);
                    datagram::setTexte(d, texte);
                    d.variable[0] = reel(m.id);
                    d.variable[19] = reel(m.user);
                    d.variable[20] = reel(moi);
                    envoyerA(out, vers, d);
                    continue;
                }
                for (std::size_t i = 1; i < o.playerList.size(); ++i) {
                    const int qui = o.playerList[i].id;
                    const bool deja = std::any_of(o.msgList.begin(), o.msgList.end(), [&](const msg& x) {
                        return x.idMSG == m.id && x.idUser == m.user && x.id == qui;
                    });
                    if (!deja && o.msgList.size() < kFileMax)
                        o.msgList.push_back(msg{texte, qui, m.user, m.id});
                }
            }
        }
    }
    if (!hote && e.nextSendPlayer.passe(now, 300)) {
        e.nextSendPlayer.reset(now);
        infosSocket d = neuf(datagram::kStats);
        d.variable[0] = reel(moi);
        if (!o.playerList.empty()) {
            d.variable[1] = reel(o.playerList.front().kills);
            d.variable[2] = reel(o.playerList.front().death);
        }
        envoyerA(out, vers, d);
    }
    if (!hote) {
        for (const kill& k : o.killList) {
            journal::Ligne() << "Envoi d'un kill" << k.idkiller << " " << k.iddead;
            infosSocket d = neuf(datagram::kTuer);
            d.variable[0] = reel(k.idkiller);
            d.variable[1] = reel(k.iddead);
            d.variable[2] = reel(k.how);
            envoyerA(out, vers, d);
        }
        o.killList.clear();
    }
}

void retirerPartis(Online& o, EtatEnvoi& e, unsigned now, bool hote)
{
    if (!e.lastCheckDecos.passe(now, 300))
        return;
    e.lastCheckDecos.reset(now);
    for (std::size_t i = 1; i < o.playerList.size();) {
        player& p = o.playerList[i];
        if (p.lien.partant()) {
            if (p.lien.retirer(now)) {
                const Lien::Raison raison = p.lien.raison();
                if (hote) {
                    // The reason is how the player was let go: by his own
                    // leave report, or after a silence.
                    posterSysteme(o, p.name + (raison == Lien::Raison::Rapport ? " has left the game(user)."
                                                                               : " has left the game(timeout)."));
                } else if (p.serv && o.perdreHote()) {
                    // Without the host nobody else is heard either: every
                    // other player goes too, and nothing more is sent.
                    journal::Ligne() << "server down.";
                    laisserTousPartir(o, now, "Server down. You're alone.");
                }
                journal::Ligne() << "delete player" << p.id << " from playerList";
                // A player that went silent may come back for a while.
                if (hote && raison == Lien::Raison::Silence && p.lien.id() >= 1) {
                    if (o.absents.size() >= kJoueursMax)
                        o.absents.erase(o.absents.begin());
                    absent a;
                    a.adresse = p.adresse;
                    a.lien = p.lien;
                    a.nom = p.name;
                    o.absents.push_back(a);
                }
                // Nothing waits any more for the player who left.
                const int parti = p.id;
                o.msgList.erase(std::remove_if(o.msgList.begin(), o.msgList.end(),
                                               [parti](const msg& m) { return m.id == parti; }),
                                o.msgList.end());
                o.playerList.erase(o.playerList.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
        } else if (p.lien.laisserPartirSiMuet(hote ? kSilenceClient : kSilenceHote, o.reception, now)) {
            // On a client: the host, or a player the host no longer passes on.
            if (hote)
                journal::Ligne() << "player " << p.id << " has timeouted";
            else
                journal::Ligne() << (p.id == 0 ? std::string("server afk!")
                                               : "player " + std::to_string(p.id) + " is silent");
        }
        ++i;
    }
}

}  // namespace

void passeEnvoi(Online& o, EtatEnvoi& e, unsigned now, Sorties& out)
{
    if (!e.demarre) {
        e.demarre = true;
        e.nextSend.reset(now);
        e.nextSendMap.reset(now);
        e.nextSendMSG.reset(now);
        e.nextSendPlayer.reset(now);
        e.nextSendNom.reset(now);
    }
    const bool hote = o.serv();
    const int moi = idPropre(o);
    const Adresse vers = o.hote;
    // A client whose host is gone lets the players it no longer hears go.
    // Let go by the host, it sends nothing more. After a silence it sends
    // its hero state once a second and nothing else: a host that is still
    // there (it was only slow, or the network was) takes it back by it, and
    // its answer brings the host back here.
    Sorties perdus;
    Sorties& out_ = o.seul() ? perdus : out;
    envoiDuTour(o, e, now, hote, moi, vers, out_);
    if (o.seul() && !o.renvoye() && e.appelSeul.passe(now, kAppelSeul))
        for (const Sortant& s : perdus)
            if (s.d.type == datagram::kEtatHeros) {
                out.push_back(s);
                e.appelSeul.reset(now);
                break;
            }
    retirerPartis(o, e, now, hote);
}

void oublierArret(Online& o, unsigned arret, unsigned now)
{
    for (std::size_t i = 1; i < o.playerList.size(); ++i)
        o.playerList[i].lien.pardonner(arret, now);
}

void receptionAJour(Online& o, unsigned t)
{
    Reception& r = o.reception;
    if (!r.suivie || t - r.aJour < 0x80000000u)
        r.aJour = t;
    r.suivie = true;
}

bool passeConnexion(Online& o, EtatConnexion& c, unsigned now, Sorties& out)
{
    if (o.playerFound())
        return false;
    if (!c.waited.passe(now, 300))
        return true;
    const bool premier = !c.waited.arme;
    c.waited.reset(now);
    infosSocket d = neuf(datagram::kRejoindre);
    if (!o.playerList.empty()) {
        const player& moi = o.playerList.front();
        datagram::setNom(d, moi.name);
        d.variable[0] = reel(moi.id);
        d.variable[1] = reel(moi.kills);
        d.variable[2] = reel(moi.death);
        if (premier)
            journal::Ligne() << "confirmation name/ip : " << printable(moi.name);
    }
    journal::Ligne() << "Waiting for map...";
    envoyerA(out, o.hote, d);
    return true;
}

infosSocket rapportDepart(const Online& o)
{
    infosSocket d = neuf(datagram::kStats);
    d.variable[0] = reel(idPropre(o));
    if (!o.playerList.empty()) {
        d.variable[1] = reel(o.playerList.front().kills);
        d.variable[2] = reel(o.playerList.front().death);
    }
    d.variable[3] = 1.0f;
    return d;
}

}  // namespace protocole
