#ifndef ORVANE_ENGINE_TEXTUREDIFFEREE_H
#define ORVANE_ENGINE_TEXTUREDIFFEREE_H

class Texture;

// For a pass over display lists that skips some of them: whatever ran after
// a skipped list found the texture it left bound. sauter notes that texture,
// appliquer binds it before the next list that does run. The binding is made
// directly: the texture cache's last-bound shortcut knows nothing of lists.
class TextureDifferee
{
public:
    // A skipped list that left t bound; null (or a texture without a cache,
    // which is never bound) changes nothing.
    void sauter(const Texture* t);
    // Binds the texture of the skipped lists, if they left one.
    void appliquer();

private:
    unsigned m_id = 0;
    bool m_attente = false;
};

#endif
