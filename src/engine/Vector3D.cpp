#include "engine/Vector3D.h"

#include <cmath>
#include <iostream>

Vector3D& Vector3D::operator+=(const Vector3D& v)
{
    X += v.X;
    Y += v.Y;
    Z += v.Z;
    return *this;
}

Vector3D& Vector3D::operator-=(const Vector3D& v)
{
    X -= v.X;
    Y -= v.Y;
    Z -= v.Z;
    return *this;
}

Vector3D Vector3D::operator+(const Vector3D& v) const { return Vector3D(*this) += v; }
Vector3D Vector3D::operator-(const Vector3D& v) const { return Vector3D(*this) -= v; }

Vector3D& Vector3D::operator*=(double a)
{
    X *= a;
    Y *= a;
    Z *= a;
    return *this;
}

Vector3D& Vector3D::operator/=(double a)
{
    X /= a;
    Y /= a;
    Z /= a;
    return *this;
}

Vector3D Vector3D::operator*(double a) const { return Vector3D(*this) *= a; }
Vector3D Vector3D::operator/(double a) const { return Vector3D(*this) /= a; }

Vector3D Vector3D::operator*(const Vector3D& v) const { return Vector3D(X * v.X, Y * v.Y, Z * v.Z); }

bool Vector3D::operator==(const Vector3D& v) const { return X == v.X && Y == v.Y && Z == v.Z; }
bool Vector3D::operator!=(const Vector3D& v) const { return !(*this == v); }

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

Vector3D operator*(double a, const Vector3D& v) { return v * a; }
