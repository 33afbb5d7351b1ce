// The signed-in administrator of the gallery's pages (Acme Gıda, its Kadıköy
// business selected); lives as long as the gallery.
#pragma once

class AuthService;

AuthService& gallerySession();
