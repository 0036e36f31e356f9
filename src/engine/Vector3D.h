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

    // The arithmetic is defined here so that the collision and movement code,
    // which does little else, gets it inlined.
    Vector3D& operator+=(const Vector3D& v)
    {
        X += v.X;
        Y += v.Y;
        Z += v.Z;
        return *this;
    }
    Vector3D& operator-=(const Vector3D& v)
    {
        X -= v.X;
        Y -= v.Y;
        Z -= v.Z;
        return *this;
    }
    Vector3D operator+(const Vector3D& v) const { return Vector3D(*this) += v; }
    Vector3D operator-(const Vector3D& v) const { return Vector3D(*this) -= v; }

    Vector3D& operator*=(double a)
    {
        X *= a;
        Y *= a;
        Z *= a;
        return *this;
    }
    Vector3D& operator/=(double a)
    {
        X /= a;
        Y /= a;
        Z /= a;
        return *this;
    }
    Vector3D operator*(double a) const { return Vector3D(*this) *= a; }
    Vector3D operator/(double a) const { return Vector3D(*this) /= a; }

    // Component-wise product.
    Vector3D operator*(const Vector3D& v) const { return Vector3D(X * v.X, Y * v.Y, Z * v.Z); }

    // Exact comparisons, no tolerance.
    bool operator==(const Vector3D& v) const { return X == v.X && Y == v.Y && Z == v.Z; }
    bool operator!=(const Vector3D& v) const { return !(*this == v); }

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

inline Vector3D operator*(double a, const Vector3D& v) { return v * a; }

#endif
