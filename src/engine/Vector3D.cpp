#include "engine/Vector3D.h"

#include <cmath>
#include <iostream>

double Vector3D::length() const { return std::sqrt(X * X + Y * Y + Z * Z); }

Vector3D& Vector3D::normalize()
{
    // A zero vector has no direction; leaving it as it is keeps NaN out of
    // every speed and knock-back computed from it.
    const double len = length();
    if (len != 0.0)
        *this /= len;
    return *this;
}

bool Vector3D::isNull(double value) const { return X == value && Y == value && Z == value; }

Vector3D Vector3D::toLeft() const { return Vector3D(X, Z, Y); }

void Vector3D::write(const std::string& nom) const
{
    if (!nom.empty())
        std::cerr << nom << ": ";
    std::cerr << "X: " << X << ", Y: " << Y << ", Z: " << Z << std::endl;
}

