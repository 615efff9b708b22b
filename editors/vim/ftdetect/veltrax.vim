" Veltrax command scripts (.VXC) and linked-scripts files (.VXL), in any letter case.
autocmd BufRead,BufNewFile *.[vV][xX][cC],*.[vV][xX][lL] setfiletype veltrax
