#include "world/QuadsMonde.h"

#include <GL/gl.h>

namespace quadsmonde {

void dessiner(const std::vector<SommetMonde>& quads)
{
    if (quads.empty())
        return;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glInterleavedArrays(GL_T2F_N3F_V3F, 0, quads.data());
    glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(quads.size()));
    glPopClientAttrib();
}

void laisser(const SommetMonde& v)
{
    glNormal3f(v.nx, v.ny, v.nz);
    glTexCoord2f(v.s, v.t);
}

} // namespace quadsmonde
