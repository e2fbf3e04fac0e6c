/* Encodes raw 8 kHz mono signed 16-bit PCM (a whole number of 160-sample
 * frames) from stdin into an AMR-NB file in the RFC 4867 storage format on
 * stdout: every frame mode 12.2 kbit/s, DTX off. */
#include <opencore-amrnb/interf_enc.h>
#include <stdio.h>
#include <string.h>

int main(void) {
  void* encoder = Encoder_Interface_init(0);
  short pcm[160];
  unsigned char frame[64];
  fwrite("#!AMR\n", 1, 6, stdout);
  for (;;) {
    size_t got = fread(pcm, sizeof(short), 160, stdin);
    if (got == 0) break;
    if (got < 160) memset(pcm + got, 0, (160 - got) * sizeof(short));
    int n = Encoder_Interface_Encode(encoder, MR122, pcm, frame, 0);
    if (n != 32 || frame[0] != 0x3C) {
      fprintf(stderr, "unexpected frame: %d bytes, header %02X\n", n, frame[0]);
      return 1;
    }
    fwrite(frame, 1, 32, stdout);
  }
  Encoder_Interface_exit(encoder);
  return 0;
}
