#ifndef ORVANE_ENGINE_VECTOR3D_H
#define ORVANE_ENGINE_VECTOR3D_H

#include <string>

// The one vector type of the game: positions, half-sizes, speeds, angles in
// degrees and RGB colours. World axes: x and y on the ground, z up.
class Vector3D
{
public:
    double X = 0.0;
    double Y = 0.0;
    double Z = 0.0;

    Vector3D() = default;
    Vector3D(double x, double y, double z) : X(x), Y(y), Z(z) {}

    Vector3D& operator+=(const Vector3D& v);
    Vector3D& operator-=(const Vector3D& v);
    Vector3D operator+(const Vector3D& v) const;
    Vector3D operator-(const Vector3D& v) const;

    Vector3D& operator*=(double a);
    Vector3D& operator/=(double a);
    Vector3D operator*(double a) const;
    Vector3D operator/(double a) const;

    // Component-wise product.
    Vector3D operator*(const Vector3D& v) const;

    // Exact comparisons, no tolerance.
    bool operator==(const Vector3D& v) const;
    bool operator!=(const Vector3D& v) const;

    double length() const;
    // Divides by the length in place. The zero vector stays the zero vector.
    Vector3D& normalize();
    // True when all three components equal value exactly.
    bool isNull(double value) const;
    // The vector in the sound layer's axes (y up): (X, Z, Y).
    Vector3D toLeft() const;
    // One line on the error stream: "nom: X: x, Y: y, Z: z".
    void write(const std::string& nom) const;
};

Vector3D operator*(double a, const Vector3D& v);

#endif
