// throw-away previewer: prev out.png in.svg            -> render one
//                      prev sheet out.png cols cell bg in1.svg ...  -> contact sheet
//                      scene out.png file.txt  (lines: svg x y scale) onto 1280x720
#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
// The caller owns the returned surface and must free it. Converting to RGBA32 gives four bytes per
// pixel whatever the source format, which the silhouette loop in main relies on.
static SDL_Surface* load(const char* f){ SDL_Surface* s=IMG_Load(f); if(!s){fprintf(stderr,"fail %s: %s\n",f,IMG_GetError());return nullptr;} SDL_Surface* c=SDL_ConvertSurfaceFormat(s,SDL_PIXELFORMAT_RGBA32,0); SDL_FreeSurface(s); SDL_SetSurfaceBlendMode(c,SDL_BLENDMODE_BLEND); return c;}
// bilinear-ish scaled blend via SDL_BlitScaled (nearest) on a temp scaled surface with linear scale
static void blit(SDL_Surface* dst, SDL_Surface* s, int x,int y,double sc){ SDL_Rect r{x,y,(int)(s->w*sc+0.5),(int)(s->h*sc+0.5)}; SDL_SetSurfaceBlendMode(s,SDL_BLENDMODE_BLEND); SDL_BlitScaled(s,nullptr,dst,&r);}
int main(int argc,char**argv){
  SDL_Init(0); IMG_Init(0);
  if(argc==3){ SDL_Surface* s=load(argv[2]); if(!s) return 1; IMG_SavePNG(s,argv[1]); return 0; }
  if(!strcmp(argv[1],"sheet")){
    // Rows round up so a part-filled last row still gets space: 7 images in 3 columns give (7+2)/3
    // = 3 rows.
    int cols=atoi(argv[3]), cell=atoi(argv[4]); unsigned bg=strtoul(argv[5],0,16); int n=argc-6; int rows=(n+cols-1)/cols;
    SDL_Surface* d=SDL_CreateRGBSurfaceWithFormat(0,cols*cell,rows*cell,32,SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(d,nullptr,SDL_MapRGBA(d->format,bg>>16,(bg>>8)&255,bg&255,255));
    bool sil=getenv("SIL")!=nullptr;
    // A file that fails to load leaves its cell empty, since i still advances.
    for(int i=0;i<n;i++){ SDL_Surface* s=load(argv[6+i]); if(!s) continue;
      // With SIL set, the mask clears colour and keeps alpha, the top byte on little-endian
      // machines. The image then fits the cell less 8 pixels, enlarged at most 1.5 times: 400x100
      // in a 200 cell scales by 0.48 to 192x48, offset by 4 and 76.
      if(sil){ Uint32* p=(Uint32*)s->pixels; for(int k=0;k<s->w*s->h;k++) p[k]&=0xff000000u; } double sc=std::min((double)(cell-8)/s->w,(double)(cell-8)/s->h); if(sc>1.5) sc=1.5; int w=(int)(s->w*sc),h=(int)(s->h*sc); blit(d,s,(i%cols)*cell+(cell-w)/2,(i/cols)*cell+(cell-h)/2,sc); SDL_FreeSurface(s);}
    IMG_SavePNG(d,argv[2]); return 0; }
  if(!strcmp(argv[1],"scene")){
    SDL_Surface* d=SDL_CreateRGBSurfaceWithFormat(0,1280,720,32,SDL_PIXELFORMAT_RGBA32); SDL_FillRect(d,nullptr,0xff000000);
    FILE* f=fopen(argv[3],"r"); char name[512]; double x,y,sc;
    // Later lines paint over earlier ones; reading stops at the first line that doesn't parse.
    while(fscanf(f,"%511s %lf %lf %lf",name,&x,&y,&sc)==4){ SDL_Surface* s=load(name); if(!s) continue; blit(d,s,(int)x,(int)y,sc); SDL_FreeSurface(s);}
    IMG_SavePNG(d,argv[2]); return 0; }
}
